#ifndef TARVIK_TARVIKCORE_SCAN_WALK_BOUNDS_H_
#define TARVIK_TARVIKCORE_SCAN_WALK_BOUNDS_H_

#include <optional>
#include <unordered_set>
#include <vector>

#include "RimvaleCore/files/item_path.h"

namespace tarvik {

// Where a walk of folder trees may go: which roots may be walked at all, and which folders it
// never enters. A plain value; nothing here touches a file system.
//
// "At or under" means equal to or inside, in the sense of `ItemPath::isSameOrInside`.
class WalkBounds {
 public:
  // `firmlinks` may hold repeats; the bounds keep each once.
  WalkBounds(std::vector<rimvale::ItemPath> refused,
             std::optional<std::vector<rimvale::ItemPath>> allowed,
             const std::vector<rimvale::ItemPath>& firmlinks);

  // The presets. Their folders and `firmlinks` are paths from the Mac's "/" (as the Mac's own
  // firmlinks file names them), placed below `top`, the folder that stands for that "/" in the
  // paths the walk speaks: the demo Mac's base, or "/" for a Mac whose paths are its own.
  // `home` is taken as given, a path the walk speaks.
  //
  // The bounds of every scan: "/System/Volumes" refused, no limit on roots.
  static WalkBounds user(const std::vector<rimvale::ItemPath>& firmlinks,
                         const rimvale::ItemPath& top = rimvale::ItemPath());
  // The system alone: "/System/Volumes", "/Users", `home`, "/Volumes" and "/private" refused,
  // in this order; roots only at or under `cleanSystemRoots()`.
  static WalkBounds cleanSystem(const rimvale::ItemPath& home,
                                const std::vector<rimvale::ItemPath>& firmlinks,
                                const rimvale::ItemPath& top = rimvale::ItemPath());

  // "/System/Applications", "/System/Library", "/Library", "/Applications", "/usr".
  static const std::vector<rimvale::ItemPath>& cleanSystemRoots();
  // The 19 firmlinks of the system volume that every Mac has, in a fixed order; the live list
  // is these joined with the ones the Mac's own firmlinks file names.
  static const std::vector<rimvale::ItemPath>& knownFirmlinks();

  // The same bounds leaving out `own` as well: the application's own folders (its data, held
  // files and the helper's holding folder), never walked like refused ones, and counted by a
  // walk that passes one over, so that a scan can say it left them out.
  WalkBounds leavingOut(std::vector<rimvale::ItemPath> own) const;

  // Folders never walked: neither a root nor a folder met at or under one is listed.
  const std::vector<rimvale::ItemPath>& refused() const { return refused_; }
  const std::vector<rimvale::ItemPath>& own() const { return own_; }
  // Whether `path` lies at or under one of `own()`.
  bool isOwn(const rimvale::ItemPath& path) const;
  // When present, a root is walked only at or under one of these (and not behind a firmlink
  // strictly inside it); when absent, roots are not limited.
  const std::optional<std::vector<rimvale::ItemPath>>& allowed() const { return allowed_; }
  // Firmlink points, which a walk never descends into.
  const std::unordered_set<rimvale::ItemPath>& firmlinks() const { return firmlinks_; }

  // Whether a walk may start at `root`, whose real path (every link resolved) is `real`. Both
  // paths must pass, neither being refused or own; a root whose real path cannot be told never
  // does.
  bool allowsRoot(const rimvale::ItemPath& root,
                  const std::optional<rimvale::ItemPath>& real) const;
  // Whether a walk may enter `folder`, met below one of its roots: not a firmlink itself and
  // not at or under a refused or own folder. `allowed` plays no part below a root.
  bool allowsDescent(const rimvale::ItemPath& folder) const;

 private:
  bool passes(const rimvale::ItemPath& path) const;
  bool isRefused(const rimvale::ItemPath& path) const;
  // Whether `path` lies at or under `allowed` and not at or under a firmlink strictly inside it.
  bool liesIn(const rimvale::ItemPath& path, const rimvale::ItemPath& allowed) const;

  std::vector<rimvale::ItemPath> refused_;
  std::vector<rimvale::ItemPath> own_;
  std::optional<std::vector<rimvale::ItemPath>> allowed_;
  std::unordered_set<rimvale::ItemPath> firmlinks_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_WALK_BOUNDS_H_
