// The motion table, its reduced forms, and the maths that steps its motions on a clock.

#include <gtest/gtest.h>

#include <cmath>

#include "CrandleKit/look/motion_maths.h"
#include "CrandleKit/look/motion_spec.h"

namespace crandle {
namespace {

using Curve = MotionSpec::Curve;
using Timing = MotionSpec::Timing;
using Spring = MotionSpec::Spring;

// Checks the motion constants and their reduced substitutes, then the functions that turn a timing
// or a spring into a value at a given time. The table tests compare with fixed numbers. The maths
// tests sample many times and check properties instead, such as progress that does not fall back
// and a spring that stays near its target once settled. Their loops run over MotionSpec's own
// tables, so a new entry is sampled too.
constexpr Timing easeInOut(double duration) { return Timing{duration, {Curve::Kind::easeInOut}}; }

TEST(MotionSpecTest, StaggersArrivals) {
  struct Case {
    std::int64_t position;
    double delay;
  };
  // The delay grows by 0.03 a position: 2 gives 0.06 and 6 gives 0.18. Position 100 gets no more
  // than 0.18, and a negative position gets no delay.
  for (const auto& [position, delay] :
       std::vector<Case>{{-3, 0}, {0, 0}, {2, 0.06}, {6, 0.18}, {100, 0.18}}) {
    EXPECT_DOUBLE_EQ(MotionSpec::staggerDelay(position), delay) << position;
  }
}

TEST(MotionSpecTest, ReducedForms) {
  EXPECT_EQ(MotionSpec::reduced(MotionSpec::press), easeInOut(0.12));
  EXPECT_EQ(MotionSpec::reduced(MotionSpec::enter), easeInOut(0.15));
  EXPECT_EQ(MotionSpec::reduced(MotionSpec::crossfade), easeInOut(0.15));
  // nullopt means that there is no reduced form, so a caller has to handle it; fill below gives
  // the same answer.
  EXPECT_EQ(MotionSpec::reduced(MotionSpec::count), std::nullopt);
  EXPECT_EQ(MotionSpec::reduced(Timing{0.6, {Curve::Kind::easeIn}}), easeInOut(0.15));
  EXPECT_EQ(MotionSpec::reduced(MotionSpec::fill), std::nullopt);
  // The last spring differs from fill only in damping: fill's stiffness and coefficient, listed
  // further down, work out to 0.7 and 0.8. A spring merely close to fill is still reduced.
  for (const Spring& spring : {MotionSpec::snappy, MotionSpec::pop, MotionSpec::settle,
                               MotionSpec::collapse, Spring{0.7, 0.79}}) {
    EXPECT_EQ(MotionSpec::reduced(spring), easeInOut(0.15)) << spring.description();
  }
}

TEST(MotionSpecTest, TablesAndCurves) {
  EXPECT_EQ(MotionSpec::timings.size(), 8u);
  EXPECT_EQ(MotionSpec::timings.front(), MotionSpec::press);
  EXPECT_EQ(MotionSpec::timings.back(), MotionSpec::crossfade);
  EXPECT_EQ(MotionSpec::springs.size(), 5u);
  EXPECT_EQ(MotionSpec::springs.front(), MotionSpec::snappy);
  EXPECT_EQ(MotionSpec::springs.back(), MotionSpec::collapse);
  EXPECT_NE(Curve::bezier(0.16, 1, 0.3, 1), Curve::bezier(0.16, 1, 0.31, 1));
  EXPECT_EQ(MotionSpec::enter.curve, Curve::bezier(0.16, 1, 0.3, 1));
  EXPECT_NE(Curve{Curve::Kind::easeIn}, Curve{Curve::Kind::easeOut});
}

TEST(MotionSpecTest, SpringParameters) {
  struct Case {
    Spring spring;
    double stiffness;
    double coefficient;
  };
  // Stiffness is (2π / response)² and the coefficient 4π · damping / response, for a mass of one.
  // For snappy, 0.35 and 0.8 give 17.952² = 322.27 and 10.053 / 0.35 = 28.72.
  for (const auto& [spring, stiffness, coefficient] : std::vector<Case>{
           {MotionSpec::snappy, 322.27, 28.72},
           {MotionSpec::fill, 80.57, 14.36},
           {MotionSpec::pop, 438.65, 30.16},
           {MotionSpec::settle, 223.80, 23.34},
           {MotionSpec::collapse, 304.62, 31.42},
       }) {
    EXPECT_NEAR(spring.stiffness(), stiffness, 0.005) << spring.description();
    EXPECT_NEAR(spring.dampingCoefficient(), coefficient, 0.005) << spring.description();
  }
  EXPECT_EQ(MotionSpec::snappy.description(), "spring(0.35, 0.8)");
  EXPECT_EQ((Spring{1, 0.5}).description(), "spring(1.0, 0.5)");
}

TEST(MotionMathsTest, CurvesRunFromZeroToOne) {
  EXPECT_NEAR(curveProgress(Curve{Curve::Kind::easeInOut}, 0.5), 0.5, 1e-9);
  for (const Timing& timing : MotionSpec::timings) {
    EXPECT_EQ(timingProgress(timing, -1), 0);
    EXPECT_EQ(timingProgress(timing, 0), 0);
    EXPECT_EQ(timingProgress(timing, timing.duration), 1);
    double previous = 0;
    // Samples from 1% to 99% of the duration; equal neighbours are allowed, a step back is not.
    for (int step = 1; step < 100; ++step) {
      const double progress = timingProgress(timing, timing.duration * step / 100);
      EXPECT_GE(progress, previous);
      previous = progress;
    }
  }
  // easeIn starts slowly and easeOut fast.
  EXPECT_LT(curveProgress(Curve{Curve::Kind::easeIn}, 0.25), 0.25);
  EXPECT_GT(curveProgress(Curve{Curve::Kind::easeOut}, 0.25), 0.25);
  // The point of a known parameter: t = 0.5 of easeIn lies at x 0.6575, y 0.5.
  EXPECT_NEAR(curveProgress(Curve{Curve::Kind::easeIn}, 0.6575), 0.5, 1e-6);
  // A timing without duration is over at once, so time 0 gives 1 here and not the 0 of the other
  // timings. Dividing elapsed time by duration would be 0 / 0.
  EXPECT_EQ(timingProgress(Timing{0, {}}, 0), 1);
}

TEST(MotionMathsTest, SpringsSettle) {
  for (const Spring& spring : MotionSpec::springs) {
    const SpringState start = springState(spring, 0);
    EXPECT_EQ(start.value, 0);
    EXPECT_EQ(start.velocity, 0);
    const auto settled = settlingTime(spring);
    ASSERT_TRUE(settled.has_value()) << spring.description();
    EXPECT_GT(*settled, 0);
    // The response sets the stiffness; it must not be passed off as the time the spring takes to
    // come to rest.
    EXPECT_NE(*settled, spring.response);
    // Settled from then on, and not just before.
    for (double t = *settled + 1e-5; t < *settled + 5; t += 0.001) {
      // ASSERT ends the test at the first bad sample; EXPECT could report some 5000 of them for
      // one spring.
      const SpringState state = springState(spring, t);
      ASSERT_LT(std::abs(state.value - 1), kSettledDistance) << spring.description() << " " << t;
      ASSERT_LT(std::abs(state.velocity), kSettledSpeed) << spring.description() << " " << t;
    }
    // Breaking either limit is enough, because a spring may pass through its target at speed or
    // pause away from it.
    const SpringState before = springState(spring, *settled - 1e-5);
    EXPECT_TRUE(std::abs(before.value - 1) >= kSettledDistance ||
                std::abs(before.velocity) >= kSettledSpeed)
        << spring.description();
  }
}

TEST(MotionMathsTest, VelocityIsTheSlopeOfTheValue) {
  // Damping of 0.8, 1 and 2 covers the under-damped, critical and over-damped cases, whose
  // solutions have different formulas.
  for (const Spring& spring : {MotionSpec::snappy, Spring{0.5, 1}, Spring{0.5, 2}}) {
    for (const double t : {0.01, 0.1, 0.3}) {
      const double h = 1e-6;
      // A central difference; the smallest t is 0.01, so t - h stays after the start.
      const double slope =
          (springState(spring, t + h).value - springState(spring, t - h).value) / (2 * h);
      EXPECT_NEAR(springState(spring, t).velocity, slope, 1e-3) << spring.description() << t;
    }
    EXPECT_TRUE(settlingTime(spring).has_value()) << spring.description();
  }
  // Without damping the swing never dies down, so there is no settling time to give.
  EXPECT_EQ(settlingTime(Spring{0.5, 0}), std::nullopt);
  EXPECT_EQ(settlingTime(Spring{0, 0.8}), std::nullopt);
  EXPECT_EQ(settlingTime(Spring{std::nan(""), 0.8}), std::nullopt);
}

}  // namespace
}  // namespace crandle
