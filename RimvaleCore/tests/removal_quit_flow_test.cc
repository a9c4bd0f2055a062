// The conversation that lets running apps quit before a removal.

#include <gtest/gtest.h>

#include "RimvaleCore/removal/quit_flow.h"

namespace rimvale {
namespace {

using Strings = std::vector<std::string>;

TEST(QuitFlowTest, AUsualRunWithTwoApps) {
  QuitFlow flow({"A", "B"});
  // Each expected value is wrapped in State because the state is one of several types, so both
  // sides of the comparison need that common type.
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::Running{{"A", "B"}}));
  flow.asked(QuitFlow::AskQuit{});
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::Waiting{}));
  flow.checked({"B"});
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::StillRunning{{"B"}}));
  // Skip only records the name. The state still lists B until the next check, which drops skipped
  // names, finds nothing left and turns to Quit.
  flow.asked(QuitFlow::Skip{"B"});
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::StillRunning{{"B"}}));
  EXPECT_EQ(flow.skipped(), (std::set<std::string>{"B"}));
  flow.checked({"B"});
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::Quit{}));
  EXPECT_FALSE(flow.forced());
}

TEST(QuitFlowTest, NoAppsIsQuitAtOnce) {
  EXPECT_EQ(QuitFlow({}).state(), QuitFlow::State(QuitFlow::Quit{}));
}

TEST(QuitFlowTest, ChecksDropOnlySkippedApps) {
  QuitFlow flow({"A", "B", "C"});
  flow.asked(QuitFlow::Skip{"A"});
  flow.checked({"C", "A", "C", "B"});
  // A check keeps the order and the repeats it was given: C, A, C, B loses only the skipped A and
  // becomes C, C, B.
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::StillRunning{{"C", "C", "B"}}));
  flow.checked({"A"});
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::Quit{}));
  flow.checked({});
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::Quit{}));
  // Quit is not final, since a later check that finds an app leads back to StillRunning. The name
  // need not be one the flow began with.
  flow.checked({"b"});
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::StillRunning{{"b"}}));
}

TEST(QuitFlowTest, ForcingStaysOn) {
  QuitFlow flow({"A"});
  flow.asked(QuitFlow::ForceQuit{});
  EXPECT_TRUE(flow.forced());
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::Waiting{}));
  flow.asked(QuitFlow::AskQuit{});
  EXPECT_TRUE(flow.forced());
  // Skipping the only app does not end the wait, because the state moves on at a check and none
  // has come yet.
  flow.asked(QuitFlow::Skip{"A"});
  EXPECT_EQ(flow.state(), QuitFlow::State(QuitFlow::Waiting{}));
}

}  // namespace
}  // namespace rimvale
