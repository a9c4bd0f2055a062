#ifndef TARVIK_PLATFORM_MAC_FOLDER_LOCK_H_
#define TARVIK_PLATFORM_MAC_FOLDER_LOCK_H_

// One Tarvik per Mac folder: an advisory lock on the folder's own descriptor, held as long as
// the lock lives. The instance socket keeps one Tarvik per user's runtime folder; this also
// keeps out a second Tarvik started with other user folders, whose whole-file saves of the
// log, the settings and the trusted list would drop what the first one wrote. Nothing is
// written into the Mac, so a read-only folder is locked too.

#include <chrono>
#include <string>
#include <utility>

#include "platform/unique_fd.h"

namespace platform {

class MacFolderLock {
 public:
  enum class State {
    held,     // this lock holds the folder
    taken,    // another Tarvik holds it
    unknown,  // the folder cannot be opened or locked; nothing is held
  };

  // Takes the lock on `folder`, trying again for up to `wait` while another holds it (a
  // Tarvik that starts its successor quits right after).
  static MacFolderLock take(const std::string& folder,
                            std::chrono::milliseconds wait = std::chrono::milliseconds(0));

  State state() const { return state_; }

 private:
  MacFolderLock(State state, UniqueFd folder) : state_(state), folder_(std::move(folder)) {}

  State state_;
  UniqueFd folder_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_MAC_FOLDER_LOCK_H_
