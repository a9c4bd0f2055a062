/*
 * Checks the settings window's tab names, the height a tab may take, and the lines between the
 * rows of a card. The smallest screen sets the limit, measuredTabHeight turns the content's height
 * and the previous measurement into a new one, and tabScrollLook derives scrolling, fade and
 * padding from it.
 */
#include "CrandleUI/logic/settings_shell.h"

#include <gtest/gtest.h>

#include "CrandleUI/logic/settings_cards.h"

namespace crandle::ui {
namespace {

TEST(SettingsShellTest, StandardTabsByTheirExactRawValue) {
  EXPECT_EQ(settingsTabFromRaw("general"), SettingsTab::general);
  EXPECT_EQ(settingsTabFromRaw("about"), SettingsTab::about);
  EXPECT_EQ(settingsTabFromRaw("General"), std::nullopt);
  EXPECT_EQ(settingsTabFromRaw(""), std::nullopt);
  EXPECT_EQ(rawValue(SettingsTab::about), "about");
  EXPECT_EQ(settingsTabKey, "settings.tab");
}

TEST(SettingsShellTest, TheLimitFollowsTheSmallestScreen) {
  EXPECT_EQ(tabHeightLimit({1000}), 600);
  // The 700 screen allows 540, which is 160 less. The 1000 screen would allow more than the cap of
  // 600, and with no screens the cap itself is used.
  EXPECT_EQ(tabHeightLimit({1000, 700}), 540);
  EXPECT_EQ(tabHeightLimit({}), 600);
}

TEST(SettingsShellTest, AFittingTabTakesItsHeightWithoutScrolling) {
  const TabScrollLook look = tabScrollLook(measuredTabHeight(300, 0, 600), 600);
  EXPECT_FALSE(look.overflows);
  EXPECT_EQ(look.viewHeight, 300);
  EXPECT_FALSE(look.scrolls);
  EXPECT_FALSE(look.indicators);
  EXPECT_EQ(look.fade, 0);
  EXPECT_EQ(look.bottomPadding, 0);
}

TEST(SettingsShellTest, AnOverflowingTabIsPaddedScrolledAndFaded) {
  // 700 is over the limit, so the 32 of bottom padding is counted in: 732.
  const double height = measuredTabHeight(700, 0, 600);
  EXPECT_EQ(height, 732);
  const TabScrollLook look = tabScrollLook(height, 600);
  EXPECT_TRUE(look.overflows);
  EXPECT_EQ(look.viewHeight, 600);
  EXPECT_TRUE(look.scrolls);
  EXPECT_TRUE(look.indicators);
  EXPECT_EQ(look.fade, 24);
  EXPECT_EQ(look.bottomPadding, 32);
}

TEST(SettingsShellTest, EdgesOfTheLimit) {
  EXPECT_FALSE(tabScrollLook(measuredTabHeight(600, 0, 600), 600).overflows);
  EXPECT_EQ(tabScrollLook(0, 600).viewHeight, 1);  // before the first measurement
  // The padding carries over a tab change: 580 fits after a fitting tab, not after a tall one.
  EXPECT_EQ(measuredTabHeight(580, 300, 600), 580);
  // The previous 732 was over the limit, so the padding is still counted: 580 + 32 = 612 overflows
  // again. For 300 the sum would be 332, which fits, so the padding is dropped.
  EXPECT_EQ(measuredTabHeight(580, 732, 600), 612);
  EXPECT_EQ(measuredTabHeight(300, 732, 600), 300);
}

TEST(SettingsCardsTest, HairlinesSitBetweenThePresentRows) {
  EXPECT_EQ(hairlinesAbove({true, true, true}), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(hairlinesAbove({true}), std::vector<bool>{false});
  EXPECT_EQ(hairlinesAbove({true, false, true}), (std::vector<bool>{false, false, true}));
  // The result keeps an entry for absent rows, so indexes match the input. With the first row
  // absent, the second is the first one shown and gets no line.
  EXPECT_EQ(hairlinesAbove({false, true}), (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace crandle::ui
