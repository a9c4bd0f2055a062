/*
 * Opens the demo Mac in a folder as a LiveMac and takes an inventory from it. Both functions share
 * one way of opening, so a single look and a long-held Mac name the same folder, kind and user.
 */
#include "demo/demo_inventory.h"

#include <unistd.h>

#include <cstdint>
#include <utility>

#include "demo/demo_mac.h"
#include "mac-adapters/mac/live_mac.h"
#include "platform/mac_choice.h"

namespace tarvik::demo {

Inventory demoMacInventory(const rimvale::ItemPath& base,
                           std::shared_ptr<const rimvale::FileSystem> fs,
                           std::shared_ptr<const TraitReading> traits,
                           std::shared_ptr<const RuleMatcher> matcher) {
  const auto mac = demoLiveMac(base);
  // The traits and the matcher go unused here; only the file system is carried over, with the
  // current process's user number.
  if (!mac)
    return Inventory{.roots = demoMacRoots(),
                     .fs = std::move(fs),
                     .signatures = {},
                     .apps = {},
                     .crontab = {},
                     .downloadedBy = {},
                     .provenance = {},
                     .user = static_cast<std::uint32_t>(::getuid())};
  // The last argument stands for Full Disk Access, which the demo goes without.
  return mac->inventory(std::move(fs), std::move(traits), std::move(matcher), false);
}

std::optional<LiveMac> demoLiveMac(const rimvale::ItemPath& base) {
  return LiveMac::open(platform::MacChoice{.kind = platform::MacChoice::Kind::demo,
                                           .folder = base.string(),
                                           .user = std::string(platform::kDemoUser)});
}

}  // namespace tarvik::demo
