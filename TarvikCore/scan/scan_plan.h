#ifndef TARVIK_TARVIKCORE_SCAN_SCAN_PLAN_H_
#define TARVIK_TARVIKCORE_SCAN_SCAN_PLAN_H_

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "TarvikCore/scan/scan_area.h"
#include "base/date.h"

namespace tarvik {

// What a scan is asked to cover. A plain value: nothing is tested for existence here, the scan
// skips what is missing.
class ScanPlan {
 public:
  // The folders (or files) the user chose, in the user's order.
  struct Folders {
    std::vector<rimvale::ItemPath> paths;
    friend bool operator==(const Folders&, const Folders&) = default;
  };
  // Where startup items, helpers and downloads land.
  struct Quick {
    friend bool operator==(const Quick&, const Quick&) = default;
  };
  // The home folder, the application folders and the local library.
  struct Full {
    friend bool operator==(const Full&, const Full&) = default;
  };

  // The cases in this order; the index is the case's position.
  using Case = std::variant<Folders, Quick, Full>;

  // Made from any one case: `ScanPlan(ScanPlan::Folders{paths})`.
  template <class C>
  requires std::is_constructible_v<Case, C> ScanPlan(C&& value) : value_(std::forward<C>(value)) {}
  static ScanPlan quick() { return ScanPlan(Quick{}); }
  static ScanPlan full() { return ScanPlan(Full{}); }

  const Case& value() const { return value_; }

  // Quick: the catalog's "scan.quick"; full: "scan.full"; folders: the last component of each
  // path ("/" for the root), joined with ", " (empty for no paths).
  std::string title() const;
  // How long a finished scan of the plan counts as recent, in seconds: a day for `quick`,
  // seven days for the others.
  double turn() const;
  // Whether more than `turn()` seconds lie between `since` and `now`.
  bool isOld(base::Date since, base::Date now) const;

  // The areas in the order the scan walks them:
  //   quick:   downloads [home/Downloads]; desktop [home/Desktop];
  //            launch [home/Library/LaunchAgents, library/LaunchAgents, library/LaunchDaemons];
  //            appSupport [home/Library/Application Support, library/Application Support];
  //            helpers [library/PrivilegedHelperTools, then each temporary folder]
  //   full:    home [home]; apps [each application folder]; library [library]
  //   folders: one `folder` area per path, none for no paths
  // with home and library the `home` and `localLibrary` of `roots`.
  std::vector<ScanArea> areas(const rimvale::Roots& roots) const;
  // The folders of all areas, joined in area order.
  std::vector<rimvale::ItemPath> folders(const rimvale::Roots& roots) const;

  // The case and, for `folders`, the paths in order.
  friend bool operator==(const ScanPlan&, const ScanPlan&) = default;

 private:
  Case value_;
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::ScanPlan> {
  std::size_t operator()(const tarvik::ScanPlan& plan) const;
};

#endif  // TARVIK_TARVIKCORE_SCAN_SCAN_PLAN_H_
