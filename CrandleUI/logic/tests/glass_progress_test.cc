/*
 * Checks the two steps that size a progress bar: a raw value is first held to 0 to 1, and that
 * fraction is then turned into a fill width.
 */
#include "CrandleUI/logic/glass_progress.h"

#include <gtest/gtest.h>

#include <limits>

namespace crandle::ui {
namespace {

TEST(GlassProgressTest, ShownFractionHoldsToTheEnds) {
  // NaN has to be caught on its own, because comparisons with it are false and a plain clamp could
  // let it through.
  const struct {
    double value;
    double shown;
  } cases[] = {
      {-0.5, 0},
      {0, 0},
      {0.0001, 0.0001},
      {0.25, 0.25},
      {1, 1},
      {1.7, 1},
      {3, 1},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::infinity(), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(progressFraction(c.value), c.shown) << c.value;
}

TEST(GlassProgressTest, FillIsNeverNarrowerThanTheBarIsHigh) {
  // 0.0001 of 200 is 0.02, far less than the height of 6, so the height is used as the width.
  for (double value : {-0.5, 0.0, 0.0001})
    EXPECT_EQ(progressFillWidth(progressFraction(value), 200, 6), 6) << value;
  EXPECT_EQ(progressFillWidth(progressFraction(0.5), 200, 6), 100);
  EXPECT_EQ(progressFillWidth(progressFraction(1.7), 200, 6), 200);
}

}  // namespace
}  // namespace crandle::ui
