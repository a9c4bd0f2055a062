/*
 * Builds a `FileScan` from the Mac's disk, rules and caches and runs it, over a plan's areas or
 * over one file. Both ways meet in `made`, which asks the rule store for its matcher each time, so
 * every scan works with the rules the store gives at that moment. The scan cache is shared between
 * scans, while the folder-keeping form of the disk is made anew for each.
 */
#include "mac-adapters/scan/live_scan.h"

#include <variant>

#include "mac-adapters/scan/bulk_disk.h"
#include "mac-adapters/scan/disk_reader.h"
#include "mac-adapters/scan/power.h"
#include "platform/memory/freed_memory.h"

namespace tarvik {

// `own_` starts empty: nothing is left out until `leaveOut` is called.
LiveScan::LiveScan(std::shared_ptr<const rimvale::DiskFileSystem> disk, LiveMac mac,
                   std::shared_ptr<RuleStore> rules, std::shared_ptr<ScanCache> cache,
                   std::shared_ptr<WalkCache> walkCache, std::filesystem::path sysfs)
    : disk_(std::move(disk)),
      mac_(std::move(mac)),
      rules_(std::move(rules)),
      cache_(std::move(cache)),
      walkCache_(std::move(walkCache)),
      sysfs_(std::move(sysfs)) {}

std::shared_ptr<ScanCache> LiveScan::applicationCache() {
  return std::make_shared<ScanCache>(ScanCache::Map{}, kCachePaths);
}

std::shared_ptr<WalkCache> LiveScan::applicationWalkCache() {
  return std::make_shared<WalkCache>(kWalkListings);
}

std::optional<FileScan> LiveScan::made(std::int64_t workers,
                                       std::shared_ptr<WalkCache> walkCache) const {
  // `rules` points into this local variant, which therefore has to live until the scan is built.
  // The pointer is null when the variant holds anything but compiled rules.
  const auto compiled = rules_->matcher();
  const auto* rules = std::get_if<RuleStore::Compiled>(&compiled);
  if (rules == nullptr) return std::nullopt;
  // One scan's walk and reads share the folders they open: each file's status and contents
  // then resolve one name from the folder that was listed.
  const auto disk = disk_->keepingFolders();
  // A worker's buffer for a read above the small bound is freed after it, back to the system.
  platform::mapBlocksFrom(FileScan::kSmallRead);
  return FileScan(std::make_shared<BulkDisk>(disk), std::make_shared<DiskReader>(disk),
                  rules->matcher, cache_, rules->version, kLargeLimit, workers,
                  mac_.walkBounds().leavingOut(own_), std::move(walkCache), nullptr);
}

std::optional<FileScan> LiveScan::planScan(std::optional<std::int64_t> workers) const {
  // A given count goes on as it is, and the power state is then not read. Without one, a machine
  // on battery gets 1 worker, and one on mains that saves no power gets 2.
  return made(
      workers ? *workers : Power::workers(Power::onBattery(sysfs_), Power::lowPowerMode(sysfs_)),
      walkCache_);
}

// The null leaves out the walk cache only; `made` still hands over the shared scan cache.
std::optional<FileScan> LiveScan::fileScan() const { return made(1, nullptr); }

ScanReport LiveScan::scan(const std::vector<ScanArea>& areas, ScanStop& stop,
                          const FileScan::AreaProgress& progress) const {
  const std::optional<FileScan> scan = planScan();
  if (!scan) return ScanReport{.noRules = true};
  std::vector<std::vector<rimvale::ItemPath>> folders;
  // An area without folders still adds its empty list, so positions in `folders` match those in
  // `areas`.
  for (const ScanArea& area : areas) folders.push_back(area.folders);
  return scan->run(folders, stop, progress);
}

ScanReport LiveScan::scanFile(const rimvale::ItemPath& path) const {
  const std::optional<FileScan> scan = fileScan();
  if (!scan) return ScanReport{.noRules = true};
  ScanStop stop;
  return scan->run({path}, std::nullopt, stop, nullptr);
}

}  // namespace tarvik
