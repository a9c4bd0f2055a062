/*
 * Turns timings and springs into animations that can be sampled at a given second, and picks
 * reduced forms under Reduce Motion. Animation gives duration and progress, and Tween maps that
 * progress onto a number between two ends. basic and spring describe the same numbers for a layer
 * instead.
 */
#include "CrandleUI/logic/motion.h"

#include "CrandleKit/look/motion_maths.h"

namespace crandle::ui {
namespace {

// Stands in when a spring that must not vanish has no reduced form.
constexpr MotionTiming kReducedFallback{0.15, {MotionCurve::Kind::easeInOut}};

std::optional<Animation> timingOf(const std::optional<MotionTiming>& timing) {
  if (!timing) return std::nullopt;
  return Animation::of(*timing);
}

}  // namespace

double Animation::duration() const {
  if (kind == Kind::timing) return timing.duration;
  // A spring that never settles has no settling time and counts as lasting 0 seconds.
  return settlingTime(spring).value_or(0);
}

double Animation::progress(double seconds) const {
  if (kind == Kind::timing) return timingProgress(timing, seconds);
  // Pins the spring to its target once its settling time is over, so it ends on exactly 1. A
  // spring with duration 0 is therefore done from second 0 on.
  if (seconds >= duration()) return 1;
  return springState(spring, seconds).value;
}

const Animation Motion::press = Animation::of(MotionSpec::press);
const Animation Motion::quick = Animation::of(MotionSpec::quick);
const Animation Motion::standard = Animation::of(MotionSpec::standard);
const Animation Motion::enter = Animation::of(MotionSpec::enter);
const Animation Motion::exit = Animation::of(MotionSpec::exit);
const Animation Motion::count = Animation::of(MotionSpec::count);
const Animation Motion::focal = Animation::of(MotionSpec::focal);
const Animation Motion::crossfade = Animation::of(MotionSpec::crossfade);
const Animation Motion::snappy = Animation::of(MotionSpec::snappy);
const Animation Motion::fill = Animation::of(MotionSpec::fill);
const Animation Motion::pop = Animation::of(MotionSpec::pop);
const Animation Motion::settle = Animation::of(MotionSpec::settle);
const Animation Motion::collapse = Animation::of(MotionSpec::collapse);

std::optional<Animation> Motion::animation(const MotionTiming& timing, bool reduce) {
  if (!reduce) return Animation::of(timing);
  // The reduced form of a timing or a spring is itself an optional timing, so an empty result
  // means no animation at all.
  return timingOf(MotionSpec::reduced(timing));
}

std::optional<Animation> Motion::animation(const MotionSpring& spring, bool reduce) {
  if (!reduce) return Animation::of(spring);
  return timingOf(MotionSpec::reduced(spring));
}

namespace {
Animation springOrFallback(const MotionSpring& spring, bool reduce) {
  return Motion::animation(spring, reduce).value_or(Animation::of(kReducedFallback));
}
}  // namespace

Animation Motion::snappyFor(bool reduce) { return springOrFallback(MotionSpec::snappy, reduce); }
Animation Motion::grow(bool reduce) { return springOrFallback(MotionSpec::settle, reduce); }
Animation Motion::shrink(bool reduce) { return springOrFallback(MotionSpec::collapse, reduce); }
std::optional<Animation> Motion::fillFor(bool reduce) {
  return animation(MotionSpec::fill, reduce);
}

TimingFunction Motion::timingFunction(const MotionCurve& curve) {
  // Named curves become control points here too, so the caller handles one form only.
  const MotionCurve points = bezierOf(curve);
  return {static_cast<float>(points.x1), static_cast<float>(points.y1),
          static_cast<float>(points.x2), static_cast<float>(points.y2)};
}

LayerAnimation Motion::basic(std::string keyPath, const MotionTiming& timing) {
  return LayerAnimation{.keyPath = std::move(keyPath),
                        .duration = timing.duration,
                        .timingFunction = timingFunction(timing.curve)};
}

LayerAnimation Motion::spring(std::string keyPath, const MotionSpring& spring) {
  // No timing function: mass, stiffness and damping shape the motion.
  return LayerAnimation{.keyPath = std::move(keyPath),
                        .duration = settlingTime(spring).value_or(0),
                        .timingFunction = std::nullopt,
                        .mass = 1,
                        .stiffness = spring.stiffness(),
                        .damping = spring.dampingCoefficient()};
}

void Tween::moveTo(double target, const std::optional<Animation>& animation, double now) {
  // Must come first, because value reads the target, animation and start that the next lines
  // replace. A move from 0 to 10 turned back at progress 0.5 starts again from 5, without a jump.
  from_ = value(now);
  to_ = target;
  animation_ = animation;
  start_ = now;
}

double Tween::value(double now) const {
  if (!animation_) return to_;
  return from_ + (to_ - from_) * animation_->progress(now - start_);
}

bool Tween::moving(double now) const {
  // A move to the value it already has does not count as moving, and neither does the exact moment
  // the duration is reached.
  return animation_ && now - start_ < animation_->duration() && from_ != to_;
}

}  // namespace crandle::ui
