#ifndef TARVIK_DEMO_LAYOUT_SIBLINGS_H_
#define TARVIK_DEMO_LAYOUT_SIBLINGS_H_

// The folders a layout of a demo Mac folder makes beside it: "<folder>.fresh-XXXXXX", laid out
// whole and renamed into place, and "<folder>.old-XXXXXX", the Mac it replaces until that is
// removed. A layout holds a lock on each such folder while it works with it, and marks a fresh
// one as this installation's demo Mac before it writes anything else there, so a layout killed
// midway leaves siblings that the next layout can tell for its own: marked, and locked by no
// one.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace tarvik::demo {

// A folder open and locked (an exclusive flock) for as long as the value lives. The lock is
// the folder's own: it stays with it across a rename.
struct LockedFolder {
  std::filesystem::path path;
  platform::UniqueFd lock;
};

// Opens and locks `folder`, waiting for another holder; nothing when it is no folder (a link
// is never followed) or cannot be locked, with errno telling why.
std::optional<LockedFolder> lockFolder(const std::filesystem::path& folder);

// Makes a new folder "<folder>.<tag>-XXXXXX" (mode 0755) and locks it; nothing when that
// fails, with errno telling why.
std::optional<LockedFolder> lockedSibling(const std::filesystem::path& folder,
                                          const std::string& tag);

// Removes the sibling `folder` with everything in it, its demo mark last, so a removal cut short
// leaves a folder the next layout still knows for its own.
void removeSibling(const std::filesystem::path& folder);

// Removes the siblings that earlier layouts of `folder` left: each "<folder>.fresh-XXXXXX" and
// "<folder>.old-XXXXXX" that is a folder of this user (not a link), is locked by no layout, and
// holds a valid demo mark under `keyFile` or nothing at all (a layout killed before it marked
// its folder). Anything else beside `folder` stays as it is.
void removeStaleSiblings(const std::filesystem::path& folder, const std::string& keyFile);

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_LAYOUT_SIBLINGS_H_
