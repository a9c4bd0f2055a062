// Scan plans: their areas over the roots of a Mac, titles, how long a scan stays recent, and
// which area holds a path.

#include "TarvikCore/scan/scan_plan.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "RimvaleCore/tests/item_paths.h"
#include "TarvikCore/testing/english_catalog.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Kind = ScanArea::Kind;
using Paths = std::vector<ItemPath>;

// The home and temporary folders given here show up in the expected paths below, for example
// /Users/u/Downloads and /tmp.
const rimvale::Roots kRoots = rimvale::Roots::live("/Users/u", "/tmp", {});

using rimvale::paths;

TEST(ScanPlanTest, QuickAndFullWalkTheirAreasInOrder) {
  EXPECT_EQ(ScanPlan::quick().areas(kRoots),
            (std::vector<ScanArea>{
                {Kind::downloads, paths({"/Users/u/Downloads"})},
                {Kind::desktop, paths({"/Users/u/Desktop"})},
                {Kind::launch, paths({"/Users/u/Library/LaunchAgents", "/Library/LaunchAgents",
                                      "/Library/LaunchDaemons"})},
                {Kind::appSupport,
                 paths({"/Users/u/Library/Application Support", "/Library/Application Support"})},
                {Kind::helpers, paths({"/Library/PrivilegedHelperTools", "/tmp"})},
            }));
  EXPECT_EQ(ScanPlan::full().areas(kRoots),
            (std::vector<ScanArea>{{Kind::home, paths({"/Users/u"})},
                                   {Kind::apps, paths({"/Applications", "/Users/u/Applications"})},
                                   {Kind::library, paths({"/Library"})}}));
  // folders() lists the folders of areas() one after another, keeping the order of the areas and
  // of the folders within each.
  EXPECT_EQ(ScanPlan::full().folders(kRoots),
            paths({"/Users/u", "/Applications", "/Users/u/Applications", "/Library"}));
  // The areas hold 1 + 1 + 3 + 2 + 2 folders, which makes 9, so index 8 is the last one, the
  // temporary folder in the helpers area.
  EXPECT_EQ(ScanPlan::quick().folders(kRoots).size(), 9u);
  EXPECT_EQ(ScanPlan::quick().folders(kRoots)[8], ItemPath("/tmp"));
}

TEST(ScanPlanTest, EveryTemporaryFolderIsAHelperPlace) {
  // A temporary folder named T below /var/folders has a sibling C, and both are scanned. The /tmp
  // of kRoots brings in no such second folder.
  const auto roots = rimvale::Roots::live("/Users/u", "/private/var/folders/ab/cd/T", {});
  EXPECT_EQ(ScanPlan::quick().areas(roots).back().folders,
            paths({"/Library/PrivilegedHelperTools", "/private/var/folders/ab/cd/T",
                   "/private/var/folders/ab/cd/C"}));
}

TEST(ScanPlanTest, ChosenFoldersAreOneAreaEachInTheUsersOrder) {
  // Each chosen folder gets an area of its own, so that results can be shown folder by folder. The
  // title joins the last parts of the paths with a comma; the root has no last part and appears as
  // "/". An empty choice gives no areas and an empty title.
  const ScanPlan chosen = ScanPlan(ScanPlan::Folders{paths({"/a/b", "/"})});
  EXPECT_EQ(chosen.areas(kRoots),
            (std::vector<ScanArea>{{Kind::folder, paths({"/a/b"})}, {Kind::folder, paths({"/"})}}));
  EXPECT_EQ(chosen.folders(kRoots), paths({"/a/b", "/"}));
  EXPECT_EQ(chosen.title(), "b, /");
  EXPECT_TRUE(ScanPlan(ScanPlan::Folders{}).areas(kRoots).empty());
  EXPECT_EQ(ScanPlan(ScanPlan::Folders{}).title(), "");
}

TEST(ScanPlanTest, FixedPlansTakeTheirTitlesFromTheCatalog) {
  // The titles below are looked up, not built into the plan, so the English catalog has to be
  // present before they can be compared.
  ASSERT_TRUE(testing::kEnglishCatalog);
  EXPECT_EQ(ScanPlan::quick().title(), "Quick Scan");
  EXPECT_EQ(ScanPlan::full().title(), "Full Scan");
}

TEST(ScanPlanTest, PlansAreEqualByCaseAndPathsInOrder) {
  const ScanPlan xy = ScanPlan(ScanPlan::Folders{paths({"/x", "/y"})});
  EXPECT_NE(xy, ScanPlan(ScanPlan::Folders{paths({"/y", "/x"})}));
  EXPECT_EQ(xy, ScanPlan(ScanPlan::Folders{paths({"/x", "/y"})}));
  EXPECT_NE(ScanPlan::quick(), ScanPlan::full());
  // A plan of no folders is still a plan of chosen folders, and equals neither fixed plan.
  EXPECT_NE(ScanPlan(ScanPlan::Folders{}), ScanPlan::quick());
  // Four plans go in and two remain, which holds only if equal plans also have equal hashes.
  const std::unordered_set<ScanPlan> plans{xy, ScanPlan(ScanPlan::Folders{paths({"/x", "/y"})}),
                                           ScanPlan::quick(), ScanPlan::quick()};
  EXPECT_EQ(plans.size(), 2u);
}

// The limit itself still counts as recent: a quick scan is not old at 86,400 seconds but is at
// 86,401. Chosen folders share the full scan's turn of 7 × 86,400 = 604,800 seconds. A scan dated
// 5 seconds ahead of now is not old either.
TEST(ScanPlanTest, AFinishedScanIsOldOnlyPastItsTurn) {
  const base::Date since(1000);
  const struct {
    ScanPlan plan;
    double seconds;
    bool old;
  } cases[]{
      {ScanPlan::quick(), 86'400, false},
      {ScanPlan::quick(), 86'401, true},
      {ScanPlan::full(), 604'800, false},
      {ScanPlan::full(), 604'801, true},
      {ScanPlan(ScanPlan::Folders{}), 604'800, false},
      {ScanPlan(ScanPlan::Folders{}), 604'801, true},
      {ScanPlan::quick(), -5, false},
  };
  for (const auto& [plan, seconds, old] : cases) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(plan.isOld(since, since.addingSeconds(seconds)), old);
  }
  EXPECT_EQ(ScanPlan::quick().turn(), 86'400);
  EXPECT_EQ(ScanPlan(ScanPlan::Folders{}).turn(), 604'800);
}

TEST(ScanAreaTest, TheFirstAreaHoldingAPath) {
  const auto areas = ScanPlan::quick().areas(kRoots);
  // The result is an index into the areas of the quick plan: 0 is downloads, 1 desktop, 2 launch,
  // 3 application support, 4 helpers.
  EXPECT_EQ(ScanArea::first(ItemPath("/Users/u/Downloads/x.dmg"), areas), 0u);
  // An area's folder itself is held by the area, not just what lies below it.
  EXPECT_EQ(ScanArea::first(ItemPath("/Users/u/Desktop"), areas), 1u);
  EXPECT_EQ(ScanArea::first(ItemPath("/Library/LaunchDaemons/a.plist"), areas), 2u);
  EXPECT_EQ(ScanArea::first(ItemPath("/tmp/x"), areas), 4u);
  EXPECT_EQ(ScanArea::first(ItemPath("/Users/u/Documents/x"), areas), std::nullopt);
  // Paths are matched by whole components, so a name that merely begins with "Downloads" is
  // outside. The next line checks the other direction: the parent of an area's folder is not held.
  EXPECT_EQ(ScanArea::first(ItemPath("/Users/u/Downloadsx"), areas), std::nullopt);
  EXPECT_EQ(ScanArea::first(ItemPath("/Users/u"), areas), std::nullopt);
  EXPECT_EQ(ScanArea::first(ItemPath("/x"), {}), std::nullopt);
}

TEST(ScanAreaTest, OnlyAFolderAreaHasAFolderName) {
  EXPECT_EQ((ScanArea{Kind::downloads, paths({"/Users/u/Downloads"})}.folderName()), std::nullopt);
  // The name is the last part of the area's first folder; /y is ignored. Areas of another kind
  // have none even with a folder, and a folder area without folders has none either.
  EXPECT_EQ((ScanArea{Kind::folder, paths({"/x/Tools", "/y"})}.folderName()), "Tools");
  EXPECT_EQ((ScanArea{Kind::folder, {}}.folderName()), std::nullopt);
}

}  // namespace
}  // namespace tarvik
