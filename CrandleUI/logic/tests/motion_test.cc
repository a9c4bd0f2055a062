/*
 * Checks how motion specs become concrete animations with and without reduced motion, how curves
 * and springs are turned into layer animations, and how a tween carries a value over time. Times
 * are passed to the tween as plain numbers, so no clock is needed.
 */
#include "CrandleUI/logic/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CrandleKit/look/motion_maths.h"

namespace crandle::ui {
namespace {

// The common replacement under reduced motion: enter and three of the springs below all become
// this fade.
const Animation kReducedFade = Animation::of(MotionTiming{0.15, {MotionCurve::Kind::easeInOut}});

TEST(MotionTest, ReduceTurnsTimingsIntoShortFadesOrNothing) {
  EXPECT_EQ(Motion::animation(MotionSpec::count, false),
            Animation::of(MotionTiming{0.6, {MotionCurve::Kind::easeOut}}));
  // No value means no animation at all: the count jumps to its result, where enter and press still
  // get a short fade.
  EXPECT_EQ(Motion::animation(MotionSpec::count, true), std::nullopt);
  EXPECT_EQ(Motion::animation(MotionSpec::enter, true), kReducedFade);
  EXPECT_EQ(Motion::animation(MotionSpec::press, true),
            Animation::of(MotionTiming{0.12, {MotionCurve::Kind::easeInOut}}));
}

TEST(MotionTest, SpringsUnderReduce) {
  EXPECT_EQ(Motion::snappyFor(true), kReducedFade);
  EXPECT_EQ(Motion::grow(true), kReducedFade);
  EXPECT_EQ(Motion::shrink(true), kReducedFade);
  EXPECT_EQ(Motion::fillFor(true), std::nullopt);
  EXPECT_EQ(Motion::snappyFor(false), Motion::snappy);
  EXPECT_EQ(Motion::fillFor(false), Motion::fill);
}

TEST(MotionTest, TimingFunctions) {
  EXPECT_EQ(Motion::timingFunction({MotionCurve::Kind::easeInOut}),
            (TimingFunction{0.42f, 0, 0.58f, 1}));
  // The expected control points are floats, as 0.16f and the double 0.16 are not equal.
  EXPECT_EQ(Motion::timingFunction(MotionCurve::bezier(0.16, 1.0, 0.3, 1.0)),
            (TimingFunction{0.16f, 1.0f, 0.3f, 1.0f}));
  const LayerAnimation basic = Motion::basic("opacity", MotionSpec::quick);
  EXPECT_EQ(basic.duration, 0.18);
  EXPECT_EQ(basic.timingFunction, Motion::timingFunction({MotionCurve::Kind::easeOut}));
}

TEST(MotionTest, LayerSpringLastsItsSettlingTime) {
  const LayerAnimation pop = Motion::spring("transform.scale", MotionSpec::pop);
  EXPECT_EQ(pop.mass, 1);
  // With mass 1, a response of 0.3 s gives a stiffness of (2π / 0.3)², about 438.6, and a damping
  // ratio of 0.72 gives a damping of about 30.2.
  EXPECT_DOUBLE_EQ(pop.stiffness, std::pow(2 * std::numbers::pi / 0.3, 2));
  EXPECT_DOUBLE_EQ(pop.damping, 4 * std::numbers::pi * 0.72 / 0.3);
  EXPECT_EQ(pop.duration, *settlingTime(MotionSpec::pop));
  // The response is not the length: a layer animation cut off at 0.3 s would end before the spring
  // has settled.
  EXPECT_NE(pop.duration, 0.3);
}

TEST(MotionTest, ReduceMotionOverrideWins) {
  EXPECT_TRUE(reduceMotion(true, std::nullopt));
  EXPECT_FALSE(reduceMotion(true, false));
  EXPECT_TRUE(reduceMotion(false, true));
  EXPECT_FALSE(reduceMotion(false, std::nullopt));
}

TEST(MotionTest, TweenMovesFromTheValueItHasAndJumpsWithoutAnimation) {
  Tween tween(1);
  tween.moveTo(0, Motion::press, 10);
  EXPECT_EQ(tween.value(10), 1);
  EXPECT_TRUE(tween.moving(10.05));
  const double midway = tween.value(10.06);
  EXPECT_LT(midway, 1);
  EXPECT_GT(midway, 0);
  tween.moveTo(1, Motion::press, 10.06);  // turns back from where it was
  // The new move starts at the value reached at 10.06, so turning back causes no jump.
  EXPECT_DOUBLE_EQ(tween.value(10.06), midway);
  EXPECT_EQ(tween.value(20), 1);
  EXPECT_FALSE(tween.moving(20));
  tween.moveTo(0.5, std::nullopt, 20);
  EXPECT_EQ(tween.value(20), 0.5);
}

}  // namespace
}  // namespace crandle::ui
