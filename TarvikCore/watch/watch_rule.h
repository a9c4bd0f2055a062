#ifndef TARVIK_TARVIKCORE_WATCH_WATCH_RULE_H_
#define TARVIK_TARVIKCORE_WATCH_WATCH_RULE_H_

#include <optional>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/watch/watch_target.h"

namespace tarvik {

// Maps a changed path in the user's Downloads or on the Desktop to what deserves a check.
struct WatchRule {
  rimvale::ItemPath downloads;
  rimvale::ItemPath desktop;

  // Downloads and Desktop of the home folder.
  static WatchRule forHome(const rimvale::ItemPath& home);

  // [downloads, desktop].
  std::vector<rimvale::ItemPath> folders() const;

  // The target of a changed path strictly inside one of the folders (Downloads first): the
  // application bundle that holds it, else the path itself when its name is worth a check.
  // In Downloads any depth counts; on the Desktop only items on it or one folder down, and
  // bundles on it or one folder down. Nothing for any other path.
  std::optional<WatchTarget> target(const rimvale::ItemPath& path) const;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_WATCH_WATCH_RULE_H_
