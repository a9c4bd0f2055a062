/*
 * Opens the chosen Mac's disk just for this call and reads the system facts from its files and
 * roots.
 */
#include "rimvale-adapters/updates/current_system.h"

#include "rimvale-adapters/disk/mac_disk.h"

namespace rimvale {

SystemFacts currentSystemFacts(const platform::MacChoice& mac) {
  const std::optional<MacDisk> disk = openMacDisk(mac);
  if (!disk) return SystemFacts::fromProductVersion(std::nullopt);
  return SystemFacts::of(*disk->fileSystem, disk->roots);
}

}  // namespace rimvale
