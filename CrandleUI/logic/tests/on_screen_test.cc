/*
 * Checks when a window counts as on screen and how changes of that state reach a callback. The
 * reporter compares each report with the last one and posts a change to a queue; the tests run
 * that queue by hand, which separates the moment of the report from the moment of the call.
 */
#include "CrandleUI/logic/on_screen.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace crandle::ui {
namespace {

// A main loop that runs what was posted only when told.
struct QueuedLoop {
  std::deque<std::function<void()>> queued;
  // The returned function keeps a pointer to this queue, so the queue must outlive whatever posts
  // to it.
  OnScreenReporter::Post post() {
    return [this](std::function<void()> action) { queued.push_back(std::move(action)); };
  }
  void run() {
    while (!queued.empty()) {
      // Taken out of the queue before it runs, so an action that posts another one finds the queue
      // in order, and the loop runs that one too.
      auto action = std::move(queued.front());
      queued.pop_front();
      action();
    }
  }
};

TEST(OnScreenTest, OnScreenMeansVisibleNotMinimizedAndExposed) {
  EXPECT_TRUE(isOnScreen({true, true, false, true}));
  // Each false case changes a single field of the true one, so every field is shown to matter by
  // itself.
  EXPECT_FALSE(isOnScreen({false, true, false, true}));
  EXPECT_FALSE(isOnScreen({true, false, false, true}));
  EXPECT_FALSE(isOnScreen({true, true, true, true}));
  EXPECT_FALSE(isOnScreen({true, true, false, false}));
}

TEST(OnScreenTest, ReportsEachChangeOnceAndOnlyLater) {
  QueuedLoop loop;
  std::vector<bool> heard;
  OnScreenReporter reporter(loop.post(), [&](bool on) { heard.push_back(on); });
  reporter.report(false);  // the same as the start: nothing
  reporter.report(true);
  EXPECT_TRUE(heard.empty());  // not from inside the event
  EXPECT_TRUE(reporter.last());
  reporter.report(true);
  reporter.report(false);
  reporter.report(false);
  loop.run();
  // Both changes arrive although the state ends where it began: each queued call carries its own
  // value, not the latest one.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(OnScreenTest, ANewCallbackGetsOnlyLaterChanges) {
  QueuedLoop loop;
  std::vector<bool> first, second;
  OnScreenReporter reporter(loop.post(), [&](bool on) { first.push_back(on); });
  reporter.report(true);
  loop.run();
  reporter.setChanged([&](bool on) { second.push_back(on); });
  // The same state as before, so the new callback is not told the current value.
  reporter.report(true);
  loop.run();
  EXPECT_TRUE(second.empty());
  reporter.report(false);
  loop.run();
  EXPECT_EQ(first, std::vector<bool>{true});
  EXPECT_EQ(second, std::vector<bool>{false});
}

TEST(OnScreenTest, AReportQueuedForAReporterThatIsGoneDoesNothing) {
  QueuedLoop loop;
  int calls = 0;
  {
    OnScreenReporter reporter(loop.post(), [&](bool) { ++calls; });
    reporter.report(true);
  }
  // The queue still holds the action after the reporter is destroyed, so the action must find out
  // that its reporter is gone.
  loop.run();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace crandle::ui
