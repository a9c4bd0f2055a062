/*
 * Checks the selection of a screen area by dragging: the turn between y-down and y-up coordinates,
 * the press, drag and release steps of AreaSelection, and the placing of the size and hint pills.
 * The expected numbers are worked out by hand from two equal screens.
 */
#include "CrandleUI/logic/area_selection.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

// Two 1000 × 800 screens side by side, in ScreenArea's coordinates.
const std::vector<ScreenRect> kScreens{{0, 0, 1000, 800}, {1000, 0, 1000, 800}};

TEST(AreaSelectionTest, QtCoordinatesTurnAboutThePrimaryHeight) {
  EXPECT_EQ(fromTopDown(10, 30, 800), (ScreenPoint{10, 770}));
  // A rectangle's origin moves to its other horizontal edge, so its height counts too: 800 - 30 -
  // 50 = 720.
  EXPECT_EQ(fromTopDown(ScreenRect{10, 30, 100, 50}, 800), (ScreenRect{10, 720, 100, 50}));
  const ScreenRect back = ScreenArea::toCaptureSpace(ScreenRect{10, 720, 100, 50}, 800);
  EXPECT_EQ(back, (ScreenRect{10, 30, 100, 50}));
}

TEST(AreaSelectionTest, ClicksGiveNothingAndDragsTheFittedRectangle) {
  AreaSelection selection(kScreens, {500, 400});
  EXPECT_EQ(selection.end({10, 10}), std::nullopt);  // no press
  selection.begin({100, 100});
  // Both sides must reach 4, so a drag 3 wide fails however high it is.
  EXPECT_EQ(selection.end({103, 200}), std::nullopt);  // 3 × 100
  EXPECT_EQ(selection.end({104, 104}), (ScreenRect{100, 100, 4, 4}));
  selection.begin({900, 100});
  EXPECT_EQ(selection.end({1100, 300}), (ScreenRect{900, 100, 200, 200}));
  // The press at (900, 100) still holds after the earlier end; the release is held to the screens'
  // corner at (0, 0).
  EXPECT_EQ(selection.end({-50, -50}), (ScreenRect{0, 0, 900, 100}));
}

TEST(AreaSelectionTest, TheHintLeavesEveryScreenAtThePressAndEachScreenHoldsTheSelection) {
  AreaSelection selection(kScreens, {1500, 400});
  EXPECT_FALSE(selection.showsHint(0));
  EXPECT_TRUE(selection.showsHint(1));
  EXPECT_EQ(selection.selectionOn(0), std::nullopt);
  selection.begin({900, 100});
  selection.drag({1020, 180});
  EXPECT_FALSE(selection.showsHint(1));
  EXPECT_EQ(selection.selectionOn(0), (ScreenRect{900, 100, 120, 80}));
  // The second screen starts at x 1000, hence 900 - 1000 = -100.
  EXPECT_EQ(selection.selectionOn(1), (ScreenRect{-100, 100, 120, 80}));
}

TEST(AreaSelectionTest, PillsSitUnderTheSelectionAndStayInsideTheView) {
  const ScreenRect view{0, 0, 1000, 800};
  // Right edges together, top 8 below the selection's bottom (y up).
  EXPECT_EQ(sizePill({300, 300, 120, 80}, 60, 14, view), (ScreenRect{344, 270, 76, 22}));
  // A selection off the view's right edge: held 8 inside.
  EXPECT_EQ(sizePill({-100, 300, 120, 80}, 60, 14, view).x, 8);
  EXPECT_EQ(sizePill({990, 2, 120, 80}, 60, 14, view), (ScreenRect{916, 8, 76, 22}));
  // Centred: (1000 - 132) / 2 = 434 and (800 - 38) / 2 = 381.
  EXPECT_EQ(hintPill(100, 20, view), (ScreenRect{434, 381, 132, 38}));
  // Too small a view: the upper limit wins.
  EXPECT_EQ(heldInside({0, 0, 50, 20}, {0, 0, 40, 20}), (ScreenRect{-18, -8, 50, 20}));
}

}  // namespace
}  // namespace crandle::ui
