#ifndef TARVIK_CRANDLEKIT_LOOK_MOTION_SPEC_H_
#define TARVIK_CRANDLEKIT_LOOK_MOTION_SPEC_H_

// The family's one table of motion: every duration, timing curve and spring the views animate
// with, how list items are staggered as they arrive, and what a motion becomes when the user
// asks for reduced motion. Numbers only; the UI kit turns them into animations, and
// motion_maths.h says how they move over time.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace crandle {

// The easing of a timed motion.
struct MotionCurve {
  enum class Kind { bezier, easeOut, easeIn, easeInOut };
  Kind kind = Kind::easeInOut;
  // The control points of a cubic Bézier curve from (0, 0) to (1, 1); `bezier` only.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  static constexpr MotionCurve bezier(double x1, double y1, double x2, double y2) {
    return MotionCurve{Kind::bezier, x1, y1, x2, y2};
  }
  // Equal when of the same kind and, for `bezier`, with the same four numbers.
  friend constexpr bool operator==(const MotionCurve& a, const MotionCurve& b) {
    if (a.kind != b.kind) return false;
    return a.kind != Kind::bezier || (a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2);
  }
};

struct MotionTiming {
  double duration = 0;  // seconds
  MotionCurve curve;

  friend constexpr bool operator==(const MotionTiming&, const MotionTiming&) = default;
};

// A spring acting on a unit mass.
struct MotionSpring {
  double response = 0;  // seconds: the period of the undamped oscillation
  double damping = 0;   // the damping ratio; 1 is critical

  // (2π / response)²
  double stiffness() const;
  // 4π × damping / response
  double dampingCoefficient() const;
  // "spring(<response>, <damping>)", each number in its shortest exact form.
  std::string description() const;

  friend constexpr bool operator==(const MotionSpring&, const MotionSpring&) = default;
};

struct MotionSpec {
  using Curve = MotionCurve;
  using Timing = MotionTiming;
  using Spring = MotionSpring;

  static constexpr Timing press{0.12, {Curve::Kind::easeOut}};
  static constexpr Timing quick{0.18, {Curve::Kind::easeOut}};
  static constexpr Timing standard{0.28, {Curve::Kind::easeInOut}};
  static constexpr Timing enter{0.32, {Curve::Kind::bezier, 0.16, 1.0, 0.3, 1.0}};
  static constexpr Timing exit{0.2, {Curve::Kind::easeIn}};
  static constexpr Timing count{0.6, {Curve::Kind::easeOut}};
  static constexpr Timing focal{0.7, {Curve::Kind::easeOut}};
  static constexpr Timing crossfade{0.8, {Curve::Kind::easeInOut}};

  static constexpr Spring snappy{0.35, 0.8};
  static constexpr Spring fill{0.7, 0.8};
  static constexpr Spring pop{0.3, 0.72};
  static constexpr Spring settle{0.42, 0.78};
  static constexpr Spring collapse{0.36, 0.9};

  static constexpr std::array timings{press, quick, standard, enter, exit, count, focal, crossfade};
  static constexpr std::array springs{snappy, fill, pop, settle, collapse};

  // The arrival delay of the item at `position` in a list: 0.03 s apart from position 0 to 6,
  // then 0.18 s for every later one; negative positions count as 0.
  static double staggerDelay(std::int64_t position);

  // Under reduced motion: nothing for a timing equal to `count` (the change is shown at once),
  // else an ease-in-out of the timing's duration, at most 0.15 s.
  static std::optional<Timing> reduced(const Timing& timing);
  // Under reduced motion: nothing for a spring equal to `fill` (progress jumps), else an
  // ease-in-out of 0.15 s; no spring survives.
  static std::optional<Timing> reduced(const Spring& spring);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_LOOK_MOTION_SPEC_H_
