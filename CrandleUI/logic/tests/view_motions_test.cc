/*
 * Checks the timing of arriving items and the curve of a bump, sampling the latter at chosen times
 * in seconds.
 */
#include "CrandleUI/logic/view_motions.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(ArrivalTest, ItemsAreStaggeredUpToTheSeventh) {
  const struct {
    std::int64_t index;
    double delay;
  } cases[] = {{-1, 0}, {0, 0}, {3, 0.09}, {6, 0.18}, {9, 0.18}};
  // Each index adds 0.03 up to index 6: 3 gives 0.09, while 6 and 9 both give 0.18. A negative
  // index counts as 0.
  for (const auto& c : cases) {
    const Arrival arrival = arrivalOf(c.index, false);
    EXPECT_NEAR(arrival.delay, c.delay, 1e-12) << c.index;
    EXPECT_EQ(arrival.hiddenOffset, 8) << c.index;
    EXPECT_EQ(arrival.animation, Motion::enter) << c.index;
  }
}

TEST(ArrivalTest, UnderReduceMotionEveryItemFadesInTogetherInPlace) {
  for (const std::int64_t index : {0, 3, 9}) {
    const Arrival arrival = arrivalOf(index, true);
    EXPECT_EQ(arrival.delay, 0);
    EXPECT_EQ(arrival.hiddenOffset, 0);
    ASSERT_TRUE(arrival.animation.has_value());
    EXPECT_NEAR(arrival.animation->duration(), 0.15, 1e-12);
  }
}

TEST(BumpTest, ABumpPeaksNearItsScaleAndIsBackAfterAThirdOfASecond) {
  double highest = 1;
  // Samples run past 0.35, so an overshoot anywhere in the bump would raise the maximum.
  for (double t = 0; t <= 0.4; t += 0.005) highest = std::max(highest, bumpScale(t, 1.2));
  EXPECT_NEAR(highest, 1.2, 0.05);
  EXPECT_NEAR(bumpScale(0.1, 1.2), 1.2, 0.02);
  EXPECT_EQ(bumpScale(0, 1.2), 1);
  EXPECT_NEAR(bumpScale(0.349, 1.2), 1, 0.02);
  // Exactly 1 from here on, not merely near it.
  EXPECT_EQ(bumpScale(0.35, 1.2), 1);
  EXPECT_EQ(bumpScale(-0.1, 1.2), 1);
}

}  // namespace
}  // namespace crandle::ui
