// Screen areas: dragged rectangles, capture space, fitting to screens, selections and labels.

#include "CrandleKit/screen/screen_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace crandle {
namespace {

using Rect = ScreenRect;

// The smaller x and y become the origin and the distances become the size: x 10 to 30 and y 20 to
// 50 give origin (10, 20), 20 wide and 30 high, whichever corner comes first.
TEST(ScreenAreaTest, RectBetweenPointsInEitherOrder) {
  EXPECT_EQ(ScreenArea::rect({10, 50}, {30, 20}), (Rect{10, 20, 20, 30}));
  EXPECT_EQ(ScreenArea::rect({30, 20}, {10, 50}), (Rect{10, 20, 20, 30}));
}

// The new y is the height less the rectangle's upper edge: 900 - (0 + 50) = 850. A negative size
// is turned round first, so {10, 60, -10, -10} becomes {0, 50, 10, 10} and lands at 900 - 60 =
// 840.
TEST(ScreenAreaTest, CaptureSpaceCountsFromTheTop) {
  EXPECT_EQ(ScreenArea::toCaptureSpace({0, 0, 100, 50}, 900), (Rect{0, 850, 100, 50}));
  EXPECT_EQ(ScreenArea::toCaptureSpace({10, 60, -10, -10}, 900), (Rect{0, 840, 10, 10}));
}

// A rectangle across two adjoining screens stays whole, while one past the outer edge is cut: 1900
// + 500 stops at 2000, which leaves a width of 100.
TEST(ScreenAreaTest, ClampsToTheScreens) {
  const std::vector<Rect> screens{{0, 0, 1000, 800}, {1000, 0, 1000, 800}};
  struct Case {
    Rect rect;
    std::vector<Rect> screens;
    std::optional<Rect> clamped;
  };
  for (const auto& [rect, on, clamped] : std::vector<Case>{
           {{900, 100, 200, 100}, screens, Rect{900, 100, 200, 100}},
           {{-50, -50, 100, 100}, screens, Rect{0, 0, 50, 50}},
           {{1900, 700, 500, 500}, screens, Rect{1900, 700, 100, 100}},
           {{3000, 0, 10, 10}, screens, std::nullopt},
           {{-10, 0, 10, 100}, screens, std::nullopt},  // touches an edge only
           {{100, 100, 10, 10}, {}, std::nullopt},
           {{110, 110, -10, -10}, screens, Rect{100, 100, 10, 10}},
       }) {
    EXPECT_EQ(ScreenArea::clamp(rect, on), clamped) << rect.x << "," << rect.y;
  }
}

// Both sides have to reach 4, and 3.9 is not rounded up.
TEST(ScreenAreaTest, SelectionsAreAtLeastFourByFour) {
  EXPECT_TRUE(ScreenArea::isSelection({0, 0, 4, 4}));
  EXPECT_FALSE(ScreenArea::isSelection({0, 0, 4, 3}));
  EXPECT_FALSE(ScreenArea::isSelection({0, 0, 3.9, 100}));
  EXPECT_FALSE(ScreenArea::isSelection({0, 0, 0, 500}));
}

// 2.5 becomes 3, where rounding to even would give 2.
TEST(ScreenAreaTest, LabelsRoundHalvesAway) {
  EXPECT_EQ(ScreenArea::label({0, 0, 0.5, 2.5}), "1 \u00D7 3");
  EXPECT_EQ(ScreenArea::label({0, 0, 320.5, 199.4}), "321 \u00D7 199");
  const double inf = std::numeric_limits<double>::infinity();
  // One side that is infinite, not a number or huge turns the whole label to zeros, even when the
  // other side is a plain 1.
  for (const Rect& rect : {Rect{0, 0, inf, 1}, Rect{0, 0, 1, std::nan("")}, Rect{0, 0, 1e300, 1}}) {
    EXPECT_EQ(ScreenArea::label(rect), "0 \u00D7 0");
  }
}

}  // namespace
}  // namespace crandle
