// Bundles dragged to the Trash, offered once each after they settle.

#include <gtest/gtest.h>

#include "RimvaleCore/removal/trash_watch.h"

namespace rimvale {
namespace {

using Paths = std::vector<ItemPath>;

// All times in these tests are seconds counted from this fixed date, so nothing waits on a real
// clock.
const base::Date kT(1000);

class TrashWatchTest : public testing::Test {
 protected:
  TrashWatch watch{ItemPath("/Users/user/.Trash")};

  void added(const std::string& path, double at) {
    watch.observe({TrashWatch::Event::Kind::added, ItemPath(path)}, kT.addingSeconds(at));
  }
  void removed(const std::string& path, double at) {
    watch.observe({TrashWatch::Event::Kind::removed, ItemPath(path)}, kT.addingSeconds(at));
  }
  Paths due(double at) { return watch.due(kT.addingSeconds(at)); }
};

const ItemPath kEditor("/Users/user/.Trash/Editor.app");

TEST_F(TrashWatchTest, ABundleIsDueOnceAfterItSettles) {
  added(kEditor.string(), 0);
  // The settle time is 5 seconds and its end is included: 4.9 is too early and 5.0 is due. Asking
  // hands the bundle out, so the next call comes back empty.
  EXPECT_EQ(due(4.9), Paths{});
  EXPECT_EQ(due(5.0), Paths{kEditor});
  EXPECT_EQ(due(6), Paths{});
}

TEST_F(TrashWatchTest, OnlyBundlesDirectlyInTheTrashCount) {
  // Turned away in order: a bundle one folder deeper, a file that is no bundle, and another user's
  // Trash. The extension is compared without regard to case, so Editor.APP counts.
  added("/Users/user/.Trash/Old/Editor.app", 0);
  added("/Users/user/.Trash/Notes.txt", 0);
  added("/Users/other/.Trash/Editor.app", 0);
  added("/Users/user/.Trash/Editor.APP", 0);
  EXPECT_EQ(due(10), Paths{ItemPath("/Users/user/.Trash/Editor.APP")});
}

TEST_F(TrashWatchTest, ANewArrivalStartsTheSettleTimeAnew) {
  added(kEditor.string(), 0);
  // The second arrival replaces the first time, so the bundle is due at 3 + 5 = 8 and no longer at
  // 5.
  added(kEditor.string(), 3);
  EXPECT_EQ(due(7.9), Paths{});
  EXPECT_EQ(due(8), Paths{kEditor});
}

TEST_F(TrashWatchTest, ABundleThatLeavesBeforeItSettlesIsNeverDue) {
  added(kEditor.string(), 0);
  removed(kEditor.string(), 2);
  // Removing a path that was never added is harmless and leaves nothing behind.
  removed("/Users/user/.Trash/Never.app", 2);
  EXPECT_EQ(due(10), Paths{});
}

TEST_F(TrashWatchTest, AnOfferedBundleWaitsForItsRemovalBeforeItCountsAgain) {
  added(kEditor.string(), 0);
  EXPECT_EQ(due(5), Paths{kEditor});
  // An offered bundle is remembered, so this arrival has no effect even at 20. Only the removal at
  // 21 clears it, and the arrival at 22 is then due at 27.
  added(kEditor.string(), 6);
  EXPECT_EQ(due(20), Paths{});
  removed(kEditor.string(), 21);
  added(kEditor.string(), 22);
  EXPECT_EQ(due(27), Paths{kEditor});
}

TEST_F(TrashWatchTest, BundlesThatSettleTogetherComeInPathOrder) {
  added("/Users/user/.Trash/c.app", 0);
  added("/Users/user/.Trash/A.app", 1);
  added("/Users/user/.Trash/b.app", 2);
  added("/Users/user/.Trash/late.app", 4);
  // At 7 the bundles from 0, 1 and 2 have settled, the last one exactly, while late.app needs
  // until 9. The result is sorted by path although c.app came first.
  EXPECT_EQ(due(7),
            (Paths{ItemPath("/Users/user/.Trash/A.app"), ItemPath("/Users/user/.Trash/b.app"),
                   ItemPath("/Users/user/.Trash/c.app")}));
  EXPECT_EQ(due(-1), Paths{});
}

TEST_F(TrashWatchTest, AnEventDatedAfterNowIsNotDue) {
  // Asking at 9, before the event's own date, must not count as settled. The bundle is due at 10 +
  // 5 = 15.
  added(kEditor.string(), 10);
  EXPECT_EQ(due(9), Paths{});
  EXPECT_EQ(due(15), Paths{kEditor});
}

}  // namespace
}  // namespace rimvale
