#ifndef TARVIK_PLATFORM_MAC_USER_LOCK_H_
#define TARVIK_PLATFORM_MAC_USER_LOCK_H_

// One Tarvik per Mac user: an advisory lock on the home folder of the Mac's user, held as long
// as the lock lives. The instance socket keeps one Tarvik per user's runtime folder; this also
// keeps out a second Tarvik started with other user folders, whose whole-file saves of the
// log, the settings and the trusted list (all kept below that home) would drop what the first
// one wrote. Two users of one Mac keep their data apart, so each may have its own Tarvik.
// Nothing is written into the Mac, so a read-only volume is locked too.

#include <chrono>
#include <utility>

#include "platform/mac_choice.h"
#include "platform/unique_fd.h"

namespace platform {

class MacUserLock {
 public:
  enum class State {
    held,     // this lock holds the user's home
    taken,    // another Tarvik holds it
    unknown,  // the home cannot be opened or locked; nothing is held
  };

  // Takes the lock on Users/<user> of `mac`, reached below the Mac folder without following a
  // link, trying again for up to `wait` while another holds it (a Tarvik that starts its
  // successor quits right after).
  static MacUserLock take(const MacChoice& mac,
                          std::chrono::milliseconds wait = std::chrono::milliseconds(0));

  State state() const { return state_; }

 private:
  MacUserLock(State state, UniqueFd home) : state_(state), home_(std::move(home)) {}

  State state_;
  UniqueFd home_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_MAC_USER_LOCK_H_
