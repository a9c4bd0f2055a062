#ifndef TARVIK_TARVIKCORE_SCAN_SCAN_AREA_H_
#define TARVIK_TARVIKCORE_SCAN_SCAN_AREA_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/enum_table.h"

namespace tarvik {

// One part of a scan: what it is and the folders (or files) it covers. A scan walks its areas
// in order, counts per area, and the screens show one row for each.
struct ScanArea {
  enum class Kind { downloads, desktop, launch, appSupport, helpers, home, apps, library, folder };

  Kind kind;
  std::vector<rimvale::ItemPath> folders;  // in order

  // The name of the first folder of a `folder` area; nothing for the other kinds and for an
  // area without folders.
  std::optional<std::string> folderName() const;
  // Whether `path` is one of the folders or lies inside one.
  bool contains(const rimvale::ItemPath& path) const;
  // The index of the first of `areas` that contains `path`; nothing when none does.
  static std::optional<std::size_t> first(const rimvale::ItemPath& path,
                                          const std::vector<ScanArea>& areas);

  friend bool operator==(const ScanArea&, const ScanArea&) = default;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::ScanArea::Kind> {
  using Kind = tarvik::ScanArea::Kind;
  static constexpr std::array entries{std::pair{Kind::downloads, std::string_view("downloads")},
                                      std::pair{Kind::desktop, std::string_view("desktop")},
                                      std::pair{Kind::launch, std::string_view("launch")},
                                      std::pair{Kind::appSupport, std::string_view("appSupport")},
                                      std::pair{Kind::helpers, std::string_view("helpers")},
                                      std::pair{Kind::home, std::string_view("home")},
                                      std::pair{Kind::apps, std::string_view("apps")},
                                      std::pair{Kind::library, std::string_view("library")},
                                      std::pair{Kind::folder, std::string_view("folder")}};
};

// The kind, then the folders in order.
template <>
struct std::hash<tarvik::ScanArea> {
  std::size_t operator()(const tarvik::ScanArea& area) const;
};

#endif  // TARVIK_TARVIKCORE_SCAN_SCAN_AREA_H_
