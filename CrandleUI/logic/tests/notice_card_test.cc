/*
 * Checks how a notice's outcome decides its badge and how its list of actions is cut to two.
 */
#include "CrandleUI/logic/notice_card.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(NoticeCardTest, TheOutcomeChoosesTheBadge) {
  const NoticeBadge check = noticeBadge(NoticeOutcome::done, std::nullopt);
  // Without a symbol from the caller, a finished notice leaves the symbol unset but still uses the
  // accent.
  EXPECT_FALSE(check.symbol);
  EXPECT_TRUE(check.onAccent);
  const NoticeBadge done = noticeBadge(NoticeOutcome::done, "doc.fill");
  EXPECT_EQ(done.symbol, "doc.fill");
  EXPECT_TRUE(done.onAccent);
  EXPECT_EQ(done.rimOpacity, 0.3);
  EXPECT_EQ(done.shadowOpacity, 0.35);
  const struct {
    NoticeOutcome outcome;
    const char* symbol;
  } others[] = {{NoticeOutcome::failed, "exclamationmark.triangle.fill"},
                {NoticeOutcome::locked, "lock.fill"}};
  for (const auto& c : others) {
    // The caller's symbol is passed here too, to show that failed and locked replace it with their
    // own.
    const NoticeBadge badge = noticeBadge(c.outcome, "doc.fill");
    EXPECT_EQ(badge.symbol, c.symbol);
    EXPECT_FALSE(badge.onAccent);
    EXPECT_EQ(badge.rimOpacity, 0.1);
    EXPECT_EQ(badge.shadowOpacity, 0);
  }
}

TEST(NoticeCardTest, OnlyTheFirstTwoActionsAreKeptInOrder) {
  std::vector<NoticeAction> three{{"Open", true, {}}, {"Copy", false, {}}, {"Share", false, {}}};
  const std::vector<NoticeAction> kept = keptActions(three);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].title, "Open");
  EXPECT_EQ(kept[1].title, "Copy");
  EXPECT_TRUE(keptActions({}).empty());
  // A list shorter than the limit passes through whole, whichever action it holds.
  EXPECT_EQ(keptActions({three[2]}).size(), 1u);
}

}  // namespace
}  // namespace crandle::ui
