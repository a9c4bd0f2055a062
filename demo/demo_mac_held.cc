// A held file of the demo Mac whose held copy was removed by hand: only its record is left.

#include "TarvikCore/helper/helper_identity.h"
#include "TarvikCore/holding/held_item.h"
#include "base/json.h"
#include "demo/demo_mac.h"

namespace tarvik::demo {
namespace {

using rimvale::ItemPath;

// Describes one held file by its record alone, with no entry for the held copy. demoMacHeldFolder
// gives the place, and demoMacHeldEntries puts a folder named after the item's id there, holding
// just record.json.
constexpr std::string_view kHeldID = "5D1C3A7E-2B4F-4E8A-9C61-0F3B7D2A9E14";
constexpr std::string_view kHeldGroup = "A8E2F4C1-6B3D-4F7E-8A19-2C5D7E9B0F36";
constexpr double kHeldSecondsAgo = 2 * 86'400;  // two days

}  // namespace

ItemPath demoMacHeldFolder() {
  return ItemPath("/Users/fixture/Library/Application Support")
      .appending(HelperIdentity::bundleID(HelperIdentity::Program::app))
      .appending("Held");
}

// The held date counts back from demoLayoutDay rather than from unixNow itself, by 2 * 86,400 =
// 172,800 seconds. Both UUID constants are dereferenced unchecked, so they must stay parseable.
std::vector<DemoEntry> demoMacHeldEntries(double unixNow) {
  const ItemPath original("/Users/fixture/Downloads/cleanup-helper.sh");
  const HeldItem item{.id = *base::UUID::parse(kHeldID),
                      .group = *base::UUID::parse(kHeldGroup),
                      .original = original,
                      .mode = 0755,
                      .xattrs = {},
                      .sha256 = std::string(64, '0'),
                      .bytes = 120,
                      .title = original.name(),
                      .why = {"AdLoad"},
                      .held = base::Date::fromUnix(demoLayoutDay(unixNow) - kHeldSecondsAgo),
                      .owner = 501};
  const base::Json record = base::toJson(item);
  const ItemPath data = demoMacHeldFolder().parent();
  const ItemPath itemFolder = demoMacHeldFolder().appending(std::string(kHeldID));
  // Outermost folder first: the layout makes one level per entry with mkdir, which fails when the
  // parent is missing.
  return {DemoEntry{.path = data}, DemoEntry{.path = demoMacHeldFolder()},
          DemoEntry{.path = itemFolder},
          DemoEntry{.path = itemFolder.appending("record.json"),
                    .contents = base::compactJson(record)}};
}

}  // namespace tarvik::demo
