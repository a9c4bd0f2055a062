// Flow stages over every pair of stage and move, and the first-run page counter.

#include <gtest/gtest.h>

#include <map>

#include "CrandleKit/lists/flow_stage.h"
#include "CrandleKit/lists/onboarding.h"

namespace crandle {
namespace {

// Walks the whole grid of stages and moves and compares each answer with a table of allowed steps,
// so a step added or lost by accident shows up. The page counter is then driven by hand past both
// of its ends.
TEST(FlowStageTest, EveryPairGivesItsRowOrNothing) {
  using S = FlowStage;
  using M = FlowMove;
  // Twelve pairs lead somewhere; the other 36 must give nothing.
  const std::map<std::pair<S, M>, S> rows = {
      {{S::start, M::scan}, S::scanning},   {{S::scanning, M::finish}, S::results},
      {{S::scanning, M::stop}, S::results}, {{S::results, M::scan}, S::scanning},
      {{S::results, M::review}, S::review}, {{S::results, M::startOver}, S::start},
      {{S::review, M::back}, S::results},   {{S::review, M::run}, S::working},
      {{S::working, M::finish}, S::done},   {{S::working, M::stop}, S::done},
      {{S::done, M::back}, S::results},     {{S::done, M::next}, S::results},
  };
  int pairs = 0;
  for (const FlowStage stage : kAllFlowStages) {
    for (const FlowMove move : kAllFlowMoves) {
      ++pairs;
      const auto row = rows.find({stage, move});
      const std::optional<FlowStage> expected =
          row == rows.end() ? std::nullopt : std::optional(row->second);
      EXPECT_EQ(after(stage, move), expected)
          << static_cast<int>(stage) << " " << static_cast<int>(move);
    }
  }
  // Six stages times eight moves. The count fails when a stage or move joins the lists, a reminder
  // to extend the rows above.
  EXPECT_EQ(pairs, 48);
}

TEST(OnboardingTest, CountsPages) {
  // A page count below one is raised to one, so the first next() already finishes and the page
  // stays 0.
  for (const std::int64_t steps : {0, -3}) {
    Onboarding onboarding(steps);
    EXPECT_EQ(onboarding.steps(), 1);
    EXPECT_EQ(onboarding.next(), Onboarding::Outcome::finished);
    EXPECT_EQ(onboarding.step(), 0);
  }
  Onboarding onboarding(3);
  onboarding.back();
  EXPECT_EQ(onboarding.step(), 0);
  // With three pages the moves go from 0 to 1 to 2; next() on page 2 reports the end and stays
  // there, however often it is called.
  EXPECT_EQ(onboarding.next(), Onboarding::Outcome::moved);
  EXPECT_EQ(onboarding.next(), Onboarding::Outcome::moved);
  EXPECT_EQ(onboarding.next(), Onboarding::Outcome::finished);
  EXPECT_EQ(onboarding.step(), 2);
  EXPECT_EQ(onboarding.next(), Onboarding::Outcome::finished);
  onboarding.back();
  EXPECT_EQ(onboarding.step(), 1);
  // Both have three pages but stand on pages 1 and 0, so equality takes the current page into
  // account.
  EXPECT_NE(onboarding, Onboarding(3));
}

}  // namespace
}  // namespace crandle
