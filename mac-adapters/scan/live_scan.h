#ifndef TARVIK_MAC_ADAPTERS_SCAN_LIVE_SCAN_H_
#define TARVIK_MAC_ADAPTERS_SCAN_LIVE_SCAN_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/file_scan.h"
#include "TarvikCore/scan/rule_store.h"
#include "TarvikCore/scan/scan_area.h"
#include "mac-adapters/mac/live_mac.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {

// The file scans of the chosen Mac, assembled as the application runs them:
//   - a scan of a plan: `BulkDisk` over the Mac's disk, the Mac's `DiskReader`, the rule
//     store's matcher and pack version, the application's scan cache and walk cache, a large-file
//     limit of 64 MiB, the worker count of `Power` read when the scan starts, the Mac's walk
//     bounds read then too, and no change journal (Linux keeps no history to replay);
//   - a scan of one file: the same without walk cache and journal, one worker, a stop of its own
//     and no progress;
//   - in both, the folders given to `leaveOut` are never read.
// Each scan made reads the Mac's disk through a form of its own that keeps the folders it
// opened (`DiskFileSystem::keepingFolders`), so a scan is made for one run.
// When the store has no usable rules no scan is made: the report is the empty one with
// `noRules` set.
class LiveScan {
 public:
  static constexpr std::int64_t kCachePaths = 1'000'000;
  static constexpr std::int64_t kWalkListings = 400'000;
  static constexpr std::int64_t kLargeLimit = 64 * 1024 * 1024;

  // `cache` and `walkCache` are the application's one of each (see `applicationCache` and
  // `applicationWalkCache`); either may be empty for none. `sysfs` is where the machine's power
  // state is read.
  LiveScan(std::shared_ptr<const rimvale::DiskFileSystem> disk, LiveMac mac,
           std::shared_ptr<RuleStore> rules, std::shared_ptr<ScanCache> cache,
           std::shared_ptr<WalkCache> walkCache, std::filesystem::path sysfs = "/sys");

  // An empty scan cache of 1,000,000 paths and an empty walk cache of 400,000 listings.
  static std::shared_ptr<ScanCache> applicationCache();
  static std::shared_ptr<WalkCache> applicationWalkCache();

  // Leaves the application's own folders (its held copies), as paths of the Mac's disk, out of
  // every scan made from now on (`WalkBounds::leavingOut`).
  void leaveOut(std::vector<rimvale::ItemPath> own) { own_ = std::move(own); }

  // The scan of a plan, with `workers` in place of the machine's count when given; nothing when
  // the store has no usable rules.
  std::optional<FileScan> planScan(std::optional<std::int64_t> workers = std::nullopt) const;
  // The scan of one file; nothing when the store has no usable rules.
  std::optional<FileScan> fileScan() const;

  // Scans the plan's areas, in order.
  ScanReport scan(const std::vector<ScanArea>& areas, ScanStop& stop,
                  const FileScan::AreaProgress& progress) const;
  // Scans one file.
  ScanReport scanFile(const rimvale::ItemPath& path) const;

 private:
  std::optional<FileScan> made(std::int64_t workers, std::shared_ptr<WalkCache> walkCache) const;

  std::shared_ptr<const rimvale::DiskFileSystem> disk_;
  LiveMac mac_;
  std::shared_ptr<RuleStore> rules_;
  std::shared_ptr<ScanCache> cache_;
  std::shared_ptr<WalkCache> walkCache_;
  std::filesystem::path sysfs_;
  std::vector<rimvale::ItemPath> own_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_SCAN_LIVE_SCAN_H_
