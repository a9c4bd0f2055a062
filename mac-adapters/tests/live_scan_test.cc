// The live scan end to end: a demo Mac laid out in a temporary folder, scanned as the
// application scans it, with the built-in rule pack through the rules engine.

#include "mac-adapters/scan/live_scan.h"

#include <gtest/gtest.h>

#include <variant>

#include "TarvikCore/scan/scan_plan.h"
#include "demo/demo_mac.h"
#include "mac-adapters/rules/disk_rule_packs.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/mac_disk.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using rimvale::ItemPath;

class LiveScanTest : public ::testing::Test {
 protected:
  // The order is fixed: the demo Mac must be on disk before checkedMac judges the folder, and its
  // choice is needed to open the disk. std::get throws if the folder was not accepted, so no test
  // body runs on a half-made fixture.
  LiveScanTest() {
    // GoogleTest's ASSERT macros cannot be used in a constructor, hence EXPECT.
    EXPECT_EQ(demo::layOutDemoMac(base_, demo::Layout::fresh), std::nullopt);
    const auto checked = platform::checkedMac(
        platform::MacRequest{.folder = base_, .source = platform::MacRequest::Source::argument});
    choice_ = std::get<platform::MacChoice>(checked);
    disk_ = rimvale::openMacDisk(choice_).value();
  }

  // Scans made within one test share cache_, while the rules come from the folder passed in, so a
  // test can choose a folder without rules.
  LiveScan scanWith(const std::string& builtinRules) const {
    return LiveScan(disk_.fileSystem, LiveMac::open(choice_).value(),
                    diskRuleStore(disk_.fileSystem->folder(), ItemPath("/no-data/Rules"),
                                  ItemPath(builtinRules), std::nullopt),
                    cache_, LiveScan::applicationWalkCache());
  }

  std::vector<ScanArea> quickAreas() const { return ScanPlan::quick().areas(disk_.roots); }

  // Members are initialised in this order and destroyed in reverse: base_ needs folder_ to exist,
  // and the folder outlives the disk opened on it.
  TemporaryFolder folder_;
  std::string base_ = folder_.at("demo-mac");
  platform::MacChoice choice_;
  rimvale::MacDisk disk_;
  std::shared_ptr<ScanCache> cache_ = LiveScan::applicationCache();
};

// Order and repeats are kept, so comparing the result also checks the order of a finding's hits.
std::vector<std::string> ruleIds(const FileFinding& finding) {
  std::vector<std::string> ids;
  for (const RuleHit& hit : finding.hits) ids.push_back(hit.rule);
  return ids;
}

TEST_F(LiveScanTest, AQuickScanOfTheDemoMacFindsExactlyItsExpectedFindings) {
  const LiveScan live = scanWith(TARVIK_RULES_FOLDER);
  const std::vector<ScanArea> areas = quickAreas();
  ScanStop stop;
  const ScanReport report = live.scan(areas, stop, nullptr);

  const std::vector<demo::ExpectedFinding> expected = demo::demoMacExpectedFindings();
  // The loop below indexes findings by the expected count, so a mismatch has to end the test here.
  ASSERT_EQ(report.findings.size(), expected.size());
  std::vector<std::int64_t> foundIn(areas.size(), 0);
  for (std::size_t index = 0; index < expected.size(); ++index) {
    const FileFinding& finding = report.findings[index];
    EXPECT_EQ(finding.path, expected[index].path);
    EXPECT_EQ(ruleIds(finding), expected[index].rules) << finding.path.string();
    EXPECT_FALSE(finding.path.isInside(ItemPath(base_))) << finding.path.string();
    EXPECT_FALSE(finding.partial);
    // A finding is counted for the first area that holds it, so it is tallied once even if areas
    // overlap. value() throws if no area holds it.
    ++foundIn[ScanArea::first(finding.path, areas).value()];
  }
  // Areas without findings are checked too, as their tally stays 0.
  for (std::size_t area = 0; area < areas.size(); ++area)
    EXPECT_EQ(report.areas[area].found, foundIn[area]) << area;
  // These names must not turn up even if the expected list were changed to include them.
  for (const FileFinding& finding : report.findings) {
    EXPECT_NE(finding.path.name(), "Install Player.jpg");
    EXPECT_NE(finding.path.name(), "Install Player.zip");
  }
  EXPECT_GE(report.archives, 1);
  EXPECT_FALSE(report.stopped);
  EXPECT_FALSE(report.noRules);
  EXPECT_EQ(report.unreadable, 0);
  // Without this, the second scan's zero reads and matching unchanged count could hold trivially.
  EXPECT_GT(report.read, 0);

  // The second scan runs over the same files with the same cache: every file read before now
  // counts as unchanged, and the findings must still be reported in full.
  const ScanReport again = live.scan(areas, stop, nullptr);
  EXPECT_EQ(again.read, 0);
  EXPECT_EQ(again.unchanged, report.read);
  EXPECT_EQ(again.findings, report.findings);
}

TEST_F(LiveScanTest, OneFileIsScannedAlone) {
  const LiveScan live = scanWith(TARVIK_RULES_FOLDER);
  const ItemPath planted = demo::demoMacExpectedFindings().back().path;
  const ScanReport report = live.scanFile(planted);
  ASSERT_EQ(report.findings.size(), 1U);
  EXPECT_EQ(report.findings[0].path, planted);
  EXPECT_EQ(report.checked, 1);
  // For a single file, the report gives the file itself as its folder, and there are no areas
  // because no plan was used.
  EXPECT_EQ(report.folders, std::vector<ItemPath>{planted});
  EXPECT_TRUE(report.areas.empty());
  // A file scan uses one worker, while a plan scan takes the number it is given.
  EXPECT_EQ(live.fileScan()->workers(), 1);
  EXPECT_EQ(live.planScan(3)->workers(), 3);
  EXPECT_EQ(live.planScan()->largeLimit(), LiveScan::kLargeLimit);
}

TEST_F(LiveScanTest, WithoutUsableRulesNothingIsScanned) {
  // The no-rules folder is never created, so there are no rules to load.
  const LiveScan live = scanWith(folder_.at("no-rules"));
  ScanStop stop;
  // Comparing whole reports shows that every other field kept its default, so nothing was counted
  // or found.
  EXPECT_EQ(live.scan(quickAreas(), stop, nullptr), ScanReport{.noRules = true});
  EXPECT_EQ(live.scanFile(ItemPath(base_)), ScanReport{.noRules = true});
  // With no rules there is no scan object at all, so callers must check the optional before using
  // it.
  EXPECT_FALSE(live.planScan().has_value());
}

}  // namespace
}  // namespace tarvik
