#ifndef TARVIK_DEMO_DEMO_INVENTORY_H_
#define TARVIK_DEMO_DEMO_INVENTORY_H_

#include <memory>
#include <optional>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/rule_matcher.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/traits.h"
#include "mac-adapters/mac/live_mac.h"

namespace tarvik::demo {

// The inventory of the demo Mac laid out in `base`, as LiveMac reads the demo Mac, its files
// read through `fs` (the confined disk of that folder, or anything serving the same host
// paths): the fixture roots of `base`, the sidecar signatures, the apps of its application
// folders, the user's crontab, download marks from the sidecars' attributes and provenance
// from its receipts (through the package tool's stand-in) and those attributes. Without Full
// Disk Access.
//
// Everything the value reads goes through one cache of nodes, listings and contents that lives
// as long as the value, so the value shows one frozen picture (its apps are read at once, too):
// make a fresh one for every look. A `base` that cannot be opened gives an inventory of `fs`
// with the fixture roots and nothing else.
Inventory demoMacInventory(const rimvale::ItemPath& base,
                           std::shared_ptr<const rimvale::FileSystem> fs,
                           std::shared_ptr<const TraitReading> traits = {},
                           std::shared_ptr<const RuleMatcher> matcher = {});

// The demo Mac laid out in `base` as the program holds it from its launch on, for as many
// looks as it makes; nothing when `base` cannot be opened.
std::optional<LiveMac> demoLiveMac(const rimvale::ItemPath& base);

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_DEMO_INVENTORY_H_
