/*
 * Moves a manual clock by hand to check when a repeating motion runs, which value it has and when
 * its deadline ends it. The fixture shares the clock with the runner, so advancing it is what
 * moves the loop. The loop runs only while it is visible, motion is not reduced and the deadline
 * has not passed.
 */
#include "CrandleUI/logic/loop_runner.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

// Runs from 0 to 1 in 2 s and starts over without turning back, so 2.5 s is 0.5 s into the second
// round: 0.25.
const Loop kTurn{0, 1, 2, std::nullopt, false};

struct RunnerFixture {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  int changes = 0;
  // Comes last because its initialiser uses the clock, and members are built in the order they are
  // declared.
  LoopRunner runner{clock, kTurn, false, [this] { ++changes; }};
};

TEST(LoopRunnerTest, RunsOnlyWhileVisibleAndRestartsFromTheBeginning) {
  RunnerFixture f;
  EXPECT_FALSE(f.runner.isLooping());
  f.runner.setVisible(true);
  EXPECT_TRUE(f.runner.isLooping());
  f.clock->advance(0.5);
  EXPECT_DOUBLE_EQ(f.runner.value(), 0.25);
  f.runner.setVisible(false);
  EXPECT_FALSE(f.runner.isLooping());
  f.clock->advance(0.5);
  f.runner.setVisible(true);
  EXPECT_DOUBLE_EQ(f.runner.value(), 0);
}

TEST(LoopRunnerTest, ReduceMotionStopsItAndTheSameValueDoesNothing) {
  RunnerFixture f;
  f.runner.setVisible(true);
  const int before = f.changes;
  f.runner.setReduceMotion(false);
  EXPECT_EQ(f.changes, before);
  f.runner.setReduceMotion(true);
  EXPECT_FALSE(f.runner.isLooping());
  f.runner.setReduceMotion(false);
  EXPECT_TRUE(f.runner.isLooping());
}

TEST(LoopRunnerTest, TheDeadlineCountsHiddenTimeAndEndsTheLoopForGood) {
  RunnerFixture f;
  f.runner.setStopsAfter(3);
  f.runner.setVisible(true);
  f.clock->advance(1);
  f.runner.setVisible(false);
  f.clock->advance(1.5);
  f.runner.setVisible(true);  // no new deadline
  EXPECT_TRUE(f.runner.isLooping());
  // 1 + 1.5 + 0.6 = 3.1 s since the first start, past the 3 s limit although only 1.6 s were
  // visible.
  f.clock->advance(0.6);
  EXPECT_TRUE(f.runner.expired());
  EXPECT_FALSE(f.runner.isLooping());
  f.runner.setVisible(false);
  f.runner.setVisible(true);
  EXPECT_FALSE(f.runner.isLooping());
  f.runner.setLoop(kTurn);  // the same loop again: a fresh 3 s
  EXPECT_TRUE(f.runner.isLooping());
  f.clock->advance(2.9);
  EXPECT_TRUE(f.runner.isLooping());
  f.clock->advance(0.2);
  EXPECT_FALSE(f.runner.isLooping());
}

TEST(LoopRunnerTest, StopsAfterSetWhileRunningWaitsForTheNextStart) {
  RunnerFixture f;
  f.runner.setVisible(true);
  f.runner.setStopsAfter(1);
  f.clock->advance(5);
  EXPECT_TRUE(f.runner.isLooping());
  // No timer is pending, so the limit was not merely late: it was never armed for this run.
  EXPECT_EQ(f.clock->pendingTimers(), 0);
}

TEST(LoopTest, ValuesOfLoops) {
  EXPECT_DOUBLE_EQ(kTurn.value(2.5), 0.25);
  const Loop pulse{1, 0.35, 0.9, std::nullopt, true};
  // 0.45 s into the way back is half of 0.9 s, so the value has fallen half of the way from 1 to
  // 0.35: 0.675.
  EXPECT_DOUBLE_EQ(pulse.value(0.9 + 0.45), 1 - 0.65 * 0.5);
  // A loop of zero length stays at its start value, as there is no duration to divide by.
  EXPECT_EQ((Loop{0, 1, 0, std::nullopt, false}).value(3), 0);
}

}  // namespace
}  // namespace crandle::ui
