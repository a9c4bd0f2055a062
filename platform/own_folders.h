#ifndef TARVIK_PLATFORM_OWN_FOLDERS_H_
#define TARVIK_PLATFORM_OWN_FOLDERS_H_

// Folders that must be this process's user's own: each on the way reached by its name from the
// folder before it, never through a link, and owned by the user, so that nobody else can lead a
// write of this user's somewhere else (root's above all, run with another user's environment).

#include <cstddef>
#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace platform {

// Why a folder on the way is not the user's own.
struct OwnFolderProblem {
  enum class Kind { link, notFolder, otherUser, unreadable };
  Kind kind;
  std::string folder;  // its host path

  friend bool operator==(const OwnFolderProblem&, const OwnFolderProblem&) = default;
};

// How far a walk down own folders came.
struct OwnFolderReach {
  UniqueFd folder;     // the last folder reached (O_PATH); invalid when `base` is not there
  std::string path;    // its host path
  bool whole = false;  // the walk reached the end of the way; false when it stopped before
  std::optional<OwnFolderProblem> problem = {};  // why it stopped, unless at a missing folder
};

// Walks down the folders of the relative path `below` from the folder `base` (opened following
// links: the user's own choice, not looked at itself, made with its missing parents when
// missing). Each folder must be a folder of this process's user reached without following a
// link; the first `rootMayOwn` of them may be root's as well (the folders above a user's home,
// which only root may change). With `make`, a missing one is made (mode 0700, the user's as it
// is made); without it the walk stops there.
OwnFolderReach reachOwnFolder(const std::string& base, const std::string& below, bool make,
                              std::size_t rootMayOwn = 0);

}  // namespace platform

#endif  // TARVIK_PLATFORM_OWN_FOLDERS_H_
