// The test form of the model's executor, and the waiters of an awaited operation.

#include "Tarvik/model/manual_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "Tarvik/model/waiters.h"

namespace tarvik {
namespace {

// One advance runs the timer due at 1 and the action it posts, and inside the callback uptime is
// the timer's due time, 1, not the 1.5 the loop is heading for. The next advance goes to 2.5 and
// runs both timers due at 2 in the order they were set.
TEST(ManualLoopTest, TimersRunInTimeOrderAtTheirOwnTime) {
  ManualLoop loop;
  std::vector<std::string> ran;
  auto late = loop.after(2, [&] { ran.push_back("late@" + std::to_string(loop.uptime())); });
  auto early = loop.after(1, [&] {
    ran.push_back("early@" + std::to_string(loop.uptime()));
    loop.post([&] { ran.push_back("posted"); });
  });
  auto tie = loop.after(2, [&] { ran.push_back("tie"); });
  loop.advance(1.5);
  EXPECT_EQ(ran, (std::vector<std::string>{"early@1.000000", "posted"}));
  EXPECT_EQ(loop.pendingTimers(), 2u);
  loop.advance(1);
  EXPECT_EQ(ran.size(), 4u);
  EXPECT_EQ(ran[2], "late@2.000000");
  EXPECT_EQ(ran[3], "tie");
  EXPECT_DOUBLE_EQ(loop.uptime(), 2.5);
}

TEST(ManualLoopTest, DroppedTimerNeverRunsAndTimersSetWhileRunningWait) {
  ManualLoop loop;
  int runs = 0;
  auto dropped = loop.after(1, [&] { ++runs; });
  // The returned handle owns the timer, so letting go of it cancels the call. Tests therefore keep
  // handles in variables for as long as the timer matters.
  dropped.reset();
  // Declared outside the callback so that the inner timer's handle outlives it. The inner timer is
  // set at 1 and due at 2, so the first advance leaves it pending.
  std::unique_ptr<LoopTimer> chained;
  auto first = loop.after(1, [&] { chained = loop.after(1, [&] { runs += 10; }); });
  loop.advance(1);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(loop.pendingTimers(), 1u);
  loop.advance(1);
  EXPECT_EQ(runs, 10);
}

TEST(ManualLoopTest, PostedActionsRunOnlyWhenLetAndInOrder) {
  ManualLoop loop;
  std::vector<int> ran;
  loop.post([&] {
    ran.push_back(1);
    // Posted while action 1 runs, so it queues behind action 2, which was already waiting.
    loop.post([&] { ran.push_back(3); });
  });
  loop.post([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  loop.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// add returns true for the first waiter, which tells the caller to start the operation, and false
// for those who join it. The inner add also returns true, because finish has already taken the
// current waiters off the list before calling them. So c is not served with 1 but waits for the
// next finish, which gives it 2.
TEST(WaitersTest, FirstAddStartsAndFinishServesThoseWaitingThen) {
  Waiters<int> waiters;
  std::vector<std::string> got;
  EXPECT_TRUE(waiters.add([&](int value) {
    got.push_back("a" + std::to_string(value));
    EXPECT_TRUE(waiters.add([&](int later) { got.push_back("c" + std::to_string(later)); }));
  }));
  EXPECT_FALSE(waiters.add([&](int value) { got.push_back("b" + std::to_string(value)); }));
  waiters.finish(1);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1"}));
  EXPECT_FALSE(waiters.empty());
  waiters.finish(2);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "c2"}));
  EXPECT_TRUE(waiters.empty());
}

}  // namespace
}  // namespace tarvik
