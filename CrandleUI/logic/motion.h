#ifndef TARVIK_CRANDLEUI_LOGIC_MOTION_H_
#define TARVIK_CRANDLEUI_LOGIC_MOTION_H_

// The family's animations, made from the numbers of MotionSpec, and the Reduce Motion switch.
// An `Animation` is either a timed curve or a spring; every animated piece asks `reduceMotion`
// and passes the answer to `Motion`, which turns motion into short fades or none at all.
// `Tween` steps one animated number on a Clock.

#include <optional>
#include <string>

#include "CrandleKit/look/motion_spec.h"

namespace crandle::ui {

// One animation: a timing (duration and curve) or a spring (response and damping fraction,
// blend duration 0). A spring lasts its settling time.
struct Animation {
  enum class Kind { timing, spring };
  Kind kind = Kind::timing;
  MotionTiming timing;
  MotionSpring spring;

  static Animation of(const MotionTiming& timing) { return {Kind::timing, timing, {}}; }
  static Animation of(const MotionSpring& spring) { return {Kind::spring, {}, spring}; }

  // Seconds until the animation is done.
  double duration() const;
  // How far along the change is `seconds` after the start: 0 before, 1 once done (a spring
  // may pass 1 on the way).
  double progress(double seconds) const;

  friend bool operator==(const Animation&, const Animation&) = default;
};

// The control points of a layer timing function (single precision, as layers take them).
struct TimingFunction {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  friend bool operator==(const TimingFunction&, const TimingFunction&) = default;
};

// An animation of one layer property by key path, from and to values left to the caller.
struct LayerAnimation {
  std::string keyPath;
  double duration = 0;
  std::optional<TimingFunction> timingFunction;  // basic animations
  // Spring animations: mass 1, its stiffness and damping coefficient.
  double mass = 0, stiffness = 0, damping = 0;

  friend bool operator==(const LayerAnimation&, const LayerAnimation&) = default;
};

struct Motion {
  // The named animations of MotionSpec; they never look at Reduce Motion.
  static const Animation press, quick, standard, enter, exit, count, focal, crossfade;
  static const Animation snappy, fill, pop, settle, collapse;

  static Animation animation(const MotionTiming& timing) { return Animation::of(timing); }
  static Animation animation(const MotionSpring& spring) { return Animation::of(spring); }
  // Under `reduce` the reduced form of MotionSpec::reduced, or nothing where it is absent.
  static std::optional<Animation> animation(const MotionTiming& timing, bool reduce);
  static std::optional<Animation> animation(const MotionSpring& spring, bool reduce);

  // Springs that never vanish: under reduce, the reduced form, else 0.15 s ease-in-out.
  static Animation snappyFor(bool reduce);
  static Animation grow(bool reduce);    // settle
  static Animation shrink(bool reduce);  // collapse
  // The fill spring, or nothing under reduce (progress jumps).
  static std::optional<Animation> fillFor(bool reduce);

  // The control points of the curve: the named ones' standard points, a bezier's own.
  static TimingFunction timingFunction(const MotionCurve& curve);
  static LayerAnimation basic(std::string keyPath, const MotionTiming& timing);
  // Lasts its settling time (0 for a spring that never settles).
  static LayerAnimation spring(std::string keyPath, const MotionSpring& spring);
};

// Whether a view reduces motion: the override where one is set, else the system setting.
inline bool reduceMotion(bool system, std::optional<bool> override) {
  return override.value_or(system);
}

// One number moving from a start to a target under an animation, on clock seconds. Without
// an animation it jumps.
class Tween {
 public:
  explicit Tween(double value = 0) : from_(value), to_(value) {}

  // Moves towards `target` from the value at `now`, or jumps there without `animation`.
  void moveTo(double target, const std::optional<Animation>& animation, double now);
  double value(double now) const;
  double target() const { return to_; }
  bool moving(double now) const;

 private:
  double from_;
  double to_;
  std::optional<Animation> animation_;
  double start_ = 0;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_MOTION_H_
