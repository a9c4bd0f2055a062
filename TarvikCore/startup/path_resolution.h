#ifndef TARVIK_TARVIKCORE_STARTUP_PATH_RESOLUTION_H_
#define TARVIK_TARVIKCORE_STARTUP_PATH_RESOLUTION_H_

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"

namespace tarvik {

// The most symbolic links followed for one path.
inline constexpr int kMaxLinkSteps = 8;

// `path` with "." and ".." applied the way the system applies them when it opens the file: a
// link that a later ".." climbs out of is followed first, so "/a/link/../x" names the "x" beside
// the link's target, not "/a/x". Components after the last ".." stay as written. At most
// kMaxLinkSteps links are followed; past that the rest is resolved as text. A path without dot
// components comes back unchanged.
rimvale::ItemPath resolvedPath(const rimvale::FileSystem& fs, const rimvale::ItemPath& path);

// Where a chain of links from `path` ends, and how many links were followed to get there.
struct LinkChain {
  rimvale::ItemPath end;
  int steps = 0;
  // A target on the way climbed with ".." above the root, which the Mac's folder stands for:
  // on the host it leads out of that folder, and inside it ends somewhere it does not mean.
  bool climbedAboveRoot = false;
};

// Whether the components of `path`, "." and ".." applied as text, climb above the root.
bool climbsAboveRoot(const rimvale::ItemPath& path);

// Whether `path` is an app bundle or lies inside one: some component of it ends with ".app",
// exact case.
bool liesInAnApp(const rimvale::ItemPath& path);

// Follows links from `path` while the node there is a link with a target, each target resolved
// with resolvedPath, at most kMaxLinkSteps times: a longer chain ends at the 8th target.
LinkChain followLinks(const rimvale::FileSystem& fs, const rimvale::ItemPath& path);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_PATH_RESOLUTION_H_
