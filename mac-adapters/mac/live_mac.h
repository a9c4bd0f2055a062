#ifndef TARVIK_MAC_ADAPTERS_MAC_LIVE_MAC_H_
#define TARVIK_MAC_ADAPTERS_MAC_LIVE_MAC_H_

#include <memory>
#include <optional>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/walk_bounds.h"
#include "platform/mac_choice.h"

namespace tarvik {

// What the chosen Mac's own files say for the scans: its firmlinks and the walk bounds made
// with them. Every answer is read afresh from the Mac, through its file system (never the
// host's files), and speaks the Mac's paths: on the demo Mac, whose paths are host paths below
// its base, every folder of the bounds lies below the base ("/System/Volumes" is
// base/System/Volumes).
class LiveMac {
 public:
  // The Mac `choice` read through `disk`, the file system made for it (its `rimvale::MacDisk`'s).
  LiveMac(const platform::MacChoice& choice, std::shared_ptr<const rimvale::FileSystem> disk);
  // The Mac `choice` through its own disk; nothing when its folder cannot be opened.
  static std::optional<LiveMac> open(const platform::MacChoice& choice);

  // The bounds of every scan: `WalkBounds::user` with the firmlinks.
  WalkBounds walkBounds() const;
  // The bounds of the system alone: `WalkBounds::cleanSystem` with `home` (a path of the Mac as
  // its file system speaks, such as its `Roots::home`) and the firmlinks.
  WalkBounds walkBounds(const rimvale::ItemPath& cleanSystemFor) const;

  // The firmlinks from the Mac's "/": the 19 known ones and those its "/usr/share/firmlinks"
  // names (of each line the first piece between tabs, kept when it begins with "/"), each once,
  // in no particular order. The file is read without following a link; a file that is missing,
  // unreadable, not UTF-8 or longer than 1 MiB names none.
  std::vector<rimvale::ItemPath> firmlinks() const;

 private:
  std::shared_ptr<const rimvale::FileSystem> disk_;
  rimvale::ItemPath top_;  // the folder that stands for the Mac's "/" in its paths
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_MAC_LIVE_MAC_H_
