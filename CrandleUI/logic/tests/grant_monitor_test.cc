/*
 * Checks a monitor that follows whether a permission is granted. It tests once when made, polls
 * while the permission is missing and stops once it is there, so a later loss shows only when
 * something asks it to test again. A change is first published as a bool and then reported as
 * landed or lost. The tests share a fixture whose answer they switch and whose manual clock drives
 * the timers.
 */
#include "CrandleUI/logic/grant_monitor.h"

#include <gtest/gtest.h>

#include "CrandleUI/logic/settings_links.h"

namespace crandle::ui {
namespace {

class GrantMonitorTest : public ::testing::Test {
 protected:
  // Builds a monitor around the fixture: the probe counts its calls and returns the current
  // answer. The callbacks are set after construction, so they record later tests, not the first
  // one. Without a memory, nothing is remembered between monitors.
  std::unique_ptr<GrantMonitor> make(std::shared_ptr<Defaults> memory = nullptr) {
    auto monitor = std::make_unique<GrantMonitor>(
        Permission::fullDiskAccess(), [this] { return ++tests, answer; }, memory, clock);
    monitor->setOnPublish([this](bool granted) { published.push_back(granted); });
    monitor->setOnChange([this](GrantWatch::Change change) {
      changes.push_back(change);
      // Keeps how many values had been published when the change arrived, which lets a test prove
      // the order of the two callbacks.
      publishedBeforeChange = published.size();
    });
    return monitor;
  }

  bool answer = false;
  int tests = 0;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::vector<bool> published;
  std::vector<GrantWatch::Change> changes;
  std::size_t publishedBeforeChange = 0;
};

TEST_F(GrantMonitorTest, AMonitorMadeWhileGrantedHasNoTimerAndReportsNothing) {
  answer = true;
  const auto monitor = make();
  EXPECT_TRUE(monitor->granted());
  EXPECT_FALSE(monitor->polling());
  EXPECT_EQ(clock->pendingTimers(), 0);
  clock->advance(5);
  EXPECT_EQ(tests, 1);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(published.empty());
}

TEST_F(GrantMonitorTest, AMissingPermissionIsPolledEverySecondUntilItLands) {
  const auto monitor = make();
  EXPECT_TRUE(monitor->polling());
  clock->advance(1);
  EXPECT_EQ(tests, 2);
  answer = true;
  clock->advance(1);
  EXPECT_TRUE(monitor->granted());
  EXPECT_EQ(published, std::vector<bool>{true});
  EXPECT_EQ(changes, std::vector<GrantWatch::Change>{GrantWatch::Change::landed});
  EXPECT_EQ(publishedBeforeChange, 1u);  // published first, then reported
  EXPECT_FALSE(monitor->polling());
  clock->advance(5);
  // One test when made, one after a second that still fails and one that succeeds. The five
  // further seconds add none because polling has stopped.
  EXPECT_EQ(tests, 3);
}

TEST_F(GrantMonitorTest, ALossIsSeenOnlyAtARefreshOrANudge) {
  answer = true;
  const auto monitor = make();
  answer = false;
  // No timer runs while granted, so three seconds pass without the loss being noticed.
  clock->advance(3);
  EXPECT_TRUE(monitor->granted());
  monitor->refresh();
  EXPECT_FALSE(monitor->granted());
  EXPECT_EQ(changes, std::vector<GrantWatch::Change>{GrantWatch::Change::lost});
  EXPECT_TRUE(monitor->polling());
  monitor->refresh();  // unchanged: nothing published, nothing reported
  EXPECT_EQ(published, std::vector<bool>{false});
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(GrantMonitorTest, EveryNudgeTestsAgainAfterItsOwnDelay) {
  answer = true;
  const auto monitor = make();
  monitor->nudge();
  clock->advance(0.1);
  monitor->nudge();
  clock->advance(0.3);
  // The nudges came at 0 and 0.1. At 0.4 only the first has tested, and at 0.5 the second does
  // too, so a new nudge neither replaces nor delays an earlier one. Polling is off while granted,
  // so it adds nothing to the count.
  EXPECT_EQ(tests, 2);
  clock->advance(0.1);
  EXPECT_EQ(tests, 3);
  answer = false;
  monitor->nudge();
  clock->advance(0.4);
  EXPECT_FALSE(monitor->granted());
  EXPECT_EQ(changes, std::vector<GrantWatch::Change>{GrantWatch::Change::lost});
}

TEST_F(GrantMonitorTest, AGrantIsRememberedSoALossBetweenLaunchesIsSeenOnce) {
  const auto memory = std::make_shared<MemoryDefaults>();
  answer = true;
  // The monitor is dropped at once; what it saw lives on in the memory, as it would between two
  // launches.
  make(memory);
  EXPECT_EQ(memory->boolean("grant.fullDiskAccess.seen"), true);
  answer = false;
  const auto later = make(memory);
  EXPECT_TRUE(later->lostAtLaunch());
  // Reading the answer uses it up, so one loss is not announced twice.
  EXPECT_FALSE(later->lostAtLaunch());
  EXPECT_FALSE(make()->lostAtLaunch());
}

TEST_F(GrantMonitorTest, DroppingTheMonitorEndsItsTimers) {
  auto monitor = make();
  monitor->nudge();
  monitor.reset();
  clock->advance(2);
  // Both the poll and the nudge were still waiting when the monitor went. The count stays at the
  // one test from construction, so neither fired into a destroyed object.
  EXPECT_EQ(tests, 1);
}

TEST(PermissionLinksTest, EachPermissionHasItsPane) {
  EXPECT_EQ(Links::of(Permission::fullDiskAccess()),
            "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
  EXPECT_EQ(Links::of(Permission::screenRecording()), Links::screenRecording());
  EXPECT_EQ(Links::of(Permission::accessibility(26)), Links::accessibility());
  // Microphone and camera share the general privacy link.
  EXPECT_EQ(Links::of(Permission::microphone()), Links::privacy());
  EXPECT_EQ(Links::of(Permission::camera()), Links::privacy());
}

}  // namespace
}  // namespace crandle::ui
