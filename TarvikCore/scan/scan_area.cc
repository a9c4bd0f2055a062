/*
 * Matches paths to the areas of a scan through the folders each area lists; an area without
 * folders contains nothing.
 */
#include "TarvikCore/scan/scan_area.h"

#include <algorithm>

#include "base/hash.h"

namespace tarvik {

std::optional<std::string> ScanArea::folderName() const {
  if (kind != Kind::folder || folders.empty()) return std::nullopt;
  return folders.front().name();
}

bool ScanArea::contains(const rimvale::ItemPath& path) const {
  return std::any_of(folders.begin(), folders.end(),
                     [&](const rimvale::ItemPath& folder) { return path.isSameOrInside(folder); });
}

std::optional<std::size_t> ScanArea::first(const rimvale::ItemPath& path,
                                           const std::vector<ScanArea>& areas) {
  // Order settles overlaps: if area 0 is a home folder and area 1 a folder inside it, a file in
  // that inner folder gives 0.
  for (std::size_t index = 0; index < areas.size(); ++index) {
    if (areas[index].contains(path)) return index;
  }
  return std::nullopt;
}

}  // namespace tarvik

std::size_t std::hash<tarvik::ScanArea>::operator()(const tarvik::ScanArea& area) const {
  std::size_t seed = base::hashAll(area.kind);
  for (const rimvale::ItemPath& folder : area.folders) base::hashCombine(seed, folder);
  return seed;
}
