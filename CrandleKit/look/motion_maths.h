#ifndef TARVIK_CRANDLEKIT_LOOK_MOTION_MATHS_H_
#define TARVIK_CRANDLEKIT_LOOK_MOTION_MATHS_H_

// How the motions of motion_spec.h move over time, so that animations can be stepped on a
// clock without a drawing toolkit.

#include <optional>

#include "CrandleKit/look/motion_spec.h"

namespace crandle {

// The control points of a curve's cubic Bézier from (0, 0) to (1, 1): its own for `bezier`;
// easeIn (0.42, 0, 1, 1), easeOut (0, 0, 0.58, 1) and easeInOut (0.42, 0, 0.58, 1).
MotionCurve bezierOf(const MotionCurve& curve);

// The eased progress at `fraction` of the way through the time (held to 0...1): the y of the
// curve's Bézier at the point whose x is `fraction`.
double curveProgress(const MotionCurve& curve, double fraction);

// A timing's progress `seconds` after it started: 0 before the start, 1 from its end on (and
// at once for a timing without duration).
double timingProgress(const MotionTiming& timing, double seconds);

// Where a spring that goes from 0 to 1, starting at rest, is after some time.
struct SpringState {
  double value = 0;
  double velocity = 0;  // per second
};
// Unit mass, the spring's stiffness and damping coefficient; `seconds` below 0 counts as 0.
SpringState springState(const MotionSpring& spring, double seconds);

// The settling rule: how far from 1 the value and how fast the spring may still be once it
// counts as settled.
inline constexpr double kSettledDistance = 0.001;
inline constexpr double kSettledSpeed = 0.001;  // per second

// The settling time of a spring going from 0 to 1: the first time after which its value stays
// within kSettledDistance of 1 and its speed below kSettledSpeed, found to within a
// microsecond. The UI kit's spring durations and its "logically complete" flights use it.
// Nothing for a spring that never settles (no damping, or a response that is not positive) or
// settles too slowly to be told.
std::optional<double> settlingTime(const MotionSpring& spring);

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_LOOK_MOTION_MATHS_H_
