// Holding a startup item of the demo Mac and putting it back, as a new user would.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "TarvikCore/verdicts/startup_entry.h"
#include "demo/demo_inventory.h"
#include "demo/demo_mac.h"
#include "mac-adapters/holding/holding.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::demo {
namespace {

using rimvale::ItemPath;

// Gives each test a newly laid out demo Mac on a writable disk, since holding and putting back
// change its files. The helpers go from an item in the inventory to the paths that a hold of it
// would take.
class DemoHoldingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(layOutDemoMac(mac, Layout::fresh), std::nullopt);
    disk = rimvale::DiskFileSystem::mountedMac(mac);
    ASSERT_NE(disk, nullptr);
  }

  // Builds the inventory anew on each call, so the answer shows the disk as it is then. The test
  // relies on this to see the agent before the hold, miss it during the hold and see it again
  // after.
  std::optional<StartupItem> hiddenAgent() const {
    for (StartupItem& item : demoMacInventory(base, disk, nullptr, nullptr).items())
      if (item.label == "com.swiftupdate.agent") return item;
    return std::nullopt;
  }

  // The tables of rules, ignored items, first sightings, trust and pins are left empty, so the
  // paths follow from the item alone.
  std::vector<ItemPath> holdPathsOf(const StartupItem& item) const {
    const std::map<std::string, std::vector<Reason>> ruleHits;
    const std::set<std::string> ignored;
    const std::map<std::string, base::Date> firstSeen;
    const TrustList trusted{};
    const std::map<std::string, PinState> states;
    return StartupEntry::of(item, EntryTables{.ruleHits = ruleHits,
                                              .ignored = ignored,
                                              .firstSeen = firstSeen,
                                              .trusted = trusted,
                                              .states = states})
        .holdPaths();
  }

  platform::testing::TemporaryFolder host;
  // `base` below is built from this path and this path from `host`, so the three must keep their
  // order.
  std::string mac = host.at("demo-mac");
  ItemPath base{mac};
  std::shared_ptr<rimvale::DiskFileSystem> disk;
};

TEST_F(DemoHoldingTest, AHeldAgentLeavesTheLookAndComesBackWhole) {
  const auto agent = hiddenAgent();
  ASSERT_TRUE(agent.has_value());
  const std::vector<ItemPath> paths = holdPathsOf(*agent);
  ASSERT_FALSE(paths.empty());
  std::map<std::string, std::pair<base::Bytes, std::uint16_t>> before;
  std::vector<HoldTarget> targets;
  for (const ItemPath& path : paths) {
    // Bytes and mode are noted before the hold moves the files away; the last loop compares them
    // with what came back.
    before[path.string()] = {*disk->contents(path, 1 << 20), disk->node(path)->mode};
    // The target carries the node as seen just now, next to its path, as the state that the hold
    // is asked to act on.
    targets.push_back(HoldTarget{
        .path = path, .seen = disk->node(path), .title = "com.swiftupdate.agent", .why = {}});
  }

  // Uses a held folder of its own. The demo Mac's already has one record, which would add to the
  // counts below and be put back with the rest.
  const Holding holding(
      demoMacRoots().home.appending("Library/Application Support/com.test.tarvik/Held"),
      LaunchControl{}, HoldingDisk::live(disk));
  const HoldResult held = holding.hold(targets, std::nullopt, base::Date(800000000));
  ASSERT_EQ(held.held.size(), paths.size());
  EXPECT_FALSE(hiddenAgent().has_value());
  EXPECT_EQ(holding.list().size(), paths.size());
  // Held means moved and not deleted: each file now lies in its record's folder under the name
  // "item".
  for (const HeldItem& item : held.held)
    EXPECT_TRUE(disk->node(holding.itemFolder(item.id).appending("item")).has_value());

  const HoldResult back = holding.putBack(holding.list());
  EXPECT_EQ(back.held.size(), paths.size());
  const auto again = hiddenAgent();
  ASSERT_TRUE(again.has_value());
  // The content hash shows that the inventory reads the same agent again, not merely one with the
  // same label.
  EXPECT_EQ(again->contentHash, agent->contentHash);
  for (const ItemPath& path : paths) {
    EXPECT_EQ(*disk->contents(path, 1 << 20), before[path.string()].first) << path.string();
    EXPECT_EQ(disk->node(path)->mode, before[path.string()].second) << path.string();
  }
}

// The demo Mac's held file whose copy was removed by hand: its row keeps the record, and put
// back says what is missing without touching it.
TEST_F(DemoHoldingTest, TheHeldFileWhoseCopyWasRemovedKeepsItsRecord) {
  const Holding holding(demoMacHeldFolder(), LaunchControl{}, HoldingDisk::live(disk));
  const HeldSurvey survey = holding.survey();
  ASSERT_EQ(survey.items.size(), 1u);
  const HeldItem& item = survey.items[0];
  EXPECT_EQ(item.original, ItemPath("/Users/fixture/Downloads").appending(item.title));
  // The record is still listed when its copy is gone, with the loss reported as an issue under the
  // item's ID.
  EXPECT_EQ(survey.issues.at(item.id.text()), HeldIssue::missing);
  EXPECT_TRUE(survey.strays.empty());
  // With 30 days to keep an item, 28 left means the record is two days old at layout. The check
  // uses the real clock because that age counts from the present.
  EXPECT_EQ(item.daysLeft(base::Date::fromUnix(static_cast<double>(::time(nullptr))), 30), 28);

  const HoldResult back = holding.putBack({item});
  // A missing copy is reported as skipped, and the record is the same afterwards, so a failed put
  // back loses nothing that the row shows.
  ASSERT_EQ(back.skipped.size(), 1u);
  EXPECT_EQ(back.skipped[0].why, HoldSkip::missing);
  EXPECT_EQ(holding.list(), std::vector{item});
}

}  // namespace
}  // namespace tarvik::demo
