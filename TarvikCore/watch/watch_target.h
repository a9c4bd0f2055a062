#ifndef TARVIK_TARVIKCORE_WATCH_WATCH_TARGET_H_
#define TARVIK_TARVIKCORE_WATCH_WATCH_TARGET_H_

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "RimvaleCore/files/item_path.h"
#include "base/enum_table.h"

namespace tarvik {

// The two places where new files are checked as soon as they land.
enum class WatchFolder { downloads, desktop };

// What to check after a change, and the watched place it was found in: the changed file itself
// or the application bundle that holds it.
struct WatchTarget {
  WatchFolder folder;
  rimvale::ItemPath path;

  friend bool operator==(const WatchTarget&, const WatchTarget&) = default;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::WatchFolder> {
  static constexpr std::array entries{
      std::pair{tarvik::WatchFolder::downloads, std::string_view("downloads")},
      std::pair{tarvik::WatchFolder::desktop, std::string_view("desktop")}};
};

// The folder's raw text, then the path.
template <>
struct std::hash<tarvik::WatchTarget> {
  std::size_t operator()(const tarvik::WatchTarget& target) const;
};

#endif  // TARVIK_TARVIKCORE_WATCH_WATCH_TARGET_H_
