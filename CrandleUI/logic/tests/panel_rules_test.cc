/*
 * Checks the arithmetic that sizes a status panel, finds the button it belongs to, and places it
 * on screen. The button's frame and the wanted size go into placePanel, and the resulting
 * placement is handed to refitPanel when the content changes height. PanelCloseRule is separate
 * and stateful: it remembers the last close by deactivation until a click uses it up.
 */
#include "CrandleUI/logic/panel_rules.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

const WindowRect kScreen{0, 0, 1920, 1080};
const WindowRect kAvailable{0, 28, 1920, 1052};  // a top bar of 28

TEST(PanelRulesTest, SizesRoundUpAndKeepTheFloor) {
  // 80 by 40 is lifted to the floor of 100 by 60. Above the floor a fraction rounds up, so 250.3
  // gives 251 and content is not cut.
  EXPECT_EQ(panelSize(80, 40), (PanelSize{100, 60}));
  EXPECT_EQ(panelSize(250.3, 180.0), (PanelSize{251, 180}));
}

TEST(PanelRulesTest, TheButtonIsTheIconElseThePointerElseTheTopRightCorner) {
  const WindowRect icon{1800, 2, 24, 24};
  EXPECT_EQ(statusButton(icon, Point{5, 5}, kAvailable), icon);
  EXPECT_EQ(statusButton(std::nullopt, Point{700, 10}, kAvailable), (WindowRect{700, 10, 1, 1}));
  EXPECT_EQ(statusButton(std::nullopt, std::nullopt, kAvailable), (WindowRect{1919, 28, 1, 1}));
}

TEST(PanelRulesTest, ThePanelHangsSixBelowTheButtonAndStaysEightInside) {
  const PanelSize size{360, 400};
  const PanelPlacement middle = placePanel({900, 2, 24, 24}, size, kAvailable, kScreen);
  // The button's centre is 900 + 12 = 912, and half the panel's 360 to its left is 732. The top is
  // 2 + 24 + 6 = 32.
  EXPECT_EQ(middle.frame, (WindowRect{732, 32, 360, 400}));
  const PanelPlacement right = placePanel({1890, 2, 24, 24}, size, kAvailable, kScreen);
  EXPECT_EQ(right.frame.x + right.frame.width, 1920 - 8);
  const PanelPlacement left = placePanel({4, 2, 24, 24}, size, kAvailable, kScreen);
  EXPECT_EQ(left.frame.x, 8);
  // Wider than the area less 16: the right-hand limit wins.
  const PanelPlacement wide = placePanel({900, 2, 24, 24}, {1920, 300}, kAvailable, kScreen);
  // The right edge is held at 1920 - 8 = 1912, so a width of 1920 puts x at -8.
  EXPECT_EQ(wide.frame.x + wide.frame.width, 1912);
  EXPECT_LT(wide.frame.x, 0);
}

TEST(PanelRulesTest, ABottomButtonOpensThePanelAboveAndTheEdgeStaysOnRefit) {
  const WindowRect bottomBar{0, 0, 1920, 1040};
  const PanelPlacement above = placePanel({1800, 1050, 24, 24}, {300, 200}, bottomBar, kScreen);
  EXPECT_FALSE(above.below);
  EXPECT_EQ(above.frame.bottom(), 1050 - 6);
  // The placement remembers which edge is fixed. Opened above, the bottom stays at 1044 and the
  // panel grows upwards; opened below, the top stays at 32.
  EXPECT_EQ(refitPanel(above, above.frame.x, {300, 260}).bottom(), 1044);

  const PanelPlacement below = placePanel({900, 2, 24, 24}, {300, 200}, kAvailable, kScreen);
  EXPECT_EQ(refitPanel(below, 10, {300, 260}), (WindowRect{10, 32, 300, 260}));
}

TEST(PanelRulesTest, OnlyAnActivationJustAfterADeactivationCloseIsTheClosingClick) {
  PanelCloseRule rule;
  EXPECT_FALSE(rule.isClosingClick(1));
  rule.closedByDeactivation(10);
  EXPECT_TRUE(rule.isClosingClick(10.29));
  EXPECT_FALSE(rule.isClosingClick(10.295));  // counted once
  rule.closedByDeactivation(20);
  EXPECT_FALSE(rule.isClosingClick(20.3));
}

}  // namespace
}  // namespace crandle::ui
