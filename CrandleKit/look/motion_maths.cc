#include "CrandleKit/look/motion_maths.h"

#include <algorithm>
#include <cmath>

namespace crandle {
namespace {

constexpr double kCurveTolerance = 1e-9;
constexpr double kSettlingTolerance = 1e-6;
// How finely the settling walk samples a spring, in steps per response; a swing lasts at least
// one response.
constexpr double kStepsPerResponse = 10000;
constexpr int kBoundDoublings = 64;

// One coordinate of a cubic Bézier from 0 to 1 with the inner control values a and b.
double bezierAt(double a, double b, double t) {
  const double u = 1 - t;
  return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

double bezierSlope(double a, double b, double t) {
  const double u = 1 - t;
  return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

// The parameter whose x is `x`: Newton's method from x itself, then halving should it stall.
double parameterFor(const MotionCurve& points, double x) {
  double t = x;
  for (int i = 0; i < 8; ++i) {
    const double error = bezierAt(points.x1, points.x2, t) - x;
    if (std::abs(error) < kCurveTolerance) return t;
    const double slope = bezierSlope(points.x1, points.x2, t);
    if (std::abs(slope) < 1e-6) break;
    t -= error / slope;
  }
  double low = 0, high = 1;
  t = x;
  while (high - low > kCurveTolerance) {
    if (bezierAt(points.x1, points.x2, t) < x) {
      low = t;
    } else {
      high = t;
    }
    t = (low + high) / 2;
  }
  return t;
}

bool isSettled(const MotionSpring& spring, double seconds) {
  const SpringState state = springState(spring, seconds);
  return std::abs(state.value - 1) < kSettledDistance && std::abs(state.velocity) < kSettledSpeed;
}

// A time from which the spring stays settled: past the envelope of an oscillating spring, or,
// for one that does not oscillate, a settled time at which it slows down (its value then only
// creeps towards 1 and its speed only falls).
// Nothing when no such time is found within kBoundDoublings doublings of the response.
std::optional<double> settledBound(const MotionSpring& spring) {
  const double omega = std::sqrt(spring.stiffness());
  const double decay = spring.damping * omega;
  if (spring.damping < 1) {
    const double damped = omega * std::sqrt(1 - spring.damping * spring.damping);
    // |value - 1| <= e^(-decay t) omega/damped and |velocity| <= e^(-decay t) omega²/damped.
    const double distance = std::log(omega / damped / kSettledDistance) / decay;
    const double speed = std::log(omega * omega / damped / kSettledSpeed) / decay;
    return std::max({distance, speed, 0.0});
  }
  double bound = spring.response;
  for (int doubling = 0; doubling < kBoundDoublings; ++doubling, bound *= 2) {
    const SpringState state = springState(spring, bound);
    const double acceleration =
        -spring.stiffness() * (state.value - 1) - spring.dampingCoefficient() * state.velocity;
    if (acceleration <= 0 && isSettled(spring, bound)) return bound;
  }
  return std::nullopt;
}

}  // namespace

MotionCurve bezierOf(const MotionCurve& curve) {
  switch (curve.kind) {
    case MotionCurve::Kind::bezier:
      return curve;
    case MotionCurve::Kind::easeIn:
      return MotionCurve::bezier(0.42, 0, 1, 1);
    case MotionCurve::Kind::easeOut:
      return MotionCurve::bezier(0, 0, 0.58, 1);
    case MotionCurve::Kind::easeInOut:
      return MotionCurve::bezier(0.42, 0, 0.58, 1);
  }
  return MotionCurve::bezier(0.42, 0, 0.58, 1);
}

double curveProgress(const MotionCurve& curve, double fraction) {
  if (!(fraction > 0)) return 0;
  if (fraction >= 1) return 1;
  const MotionCurve points = bezierOf(curve);
  return bezierAt(points.y1, points.y2, parameterFor(points, fraction));
}

double timingProgress(const MotionTiming& timing, double seconds) {
  if (!(timing.duration > 0)) return seconds >= 0 ? 1 : 0;
  return curveProgress(timing.curve, seconds / timing.duration);
}

SpringState springState(const MotionSpring& spring, double seconds) {
  const double t = std::max(seconds, 0.0);
  const double omega = std::sqrt(spring.stiffness());
  const double zeta = spring.damping;
  if (zeta < 1) {
    const double decay = zeta * omega;
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double envelope = std::exp(-decay * t);
    return SpringState{
        .value = 1 - envelope * (std::cos(damped * t) + decay / damped * std::sin(damped * t)),
        .velocity = envelope * omega * omega / damped * std::sin(damped * t)};
  }
  if (zeta == 1) {
    const double envelope = std::exp(-omega * t);
    return SpringState{.value = 1 - envelope * (1 + omega * t),
                       .velocity = omega * omega * t * envelope};
  }
  // Two real roots; the offset from 1 is c1 e^(r1 t) + c2 e^(r2 t), starting at -1 at rest.
  const double spread = omega * std::sqrt(zeta * zeta - 1);
  const double r1 = -zeta * omega + spread;
  const double r2 = -zeta * omega - spread;
  const double c1 = r2 / (r1 - r2);
  const double c2 = -r1 / (r1 - r2);
  return SpringState{.value = 1 + c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t),
                     .velocity = c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t)};
}

std::optional<double> settlingTime(const MotionSpring& spring) {
  if (!(spring.response > 0) || !(spring.damping > 0) || !std::isfinite(spring.response) ||
      !std::isfinite(spring.damping)) {
    return std::nullopt;
  }
  // Walk back from the bound in steps far shorter than any swing of the spring to the last
  // unsettled moment, then close in on the moment it settles.
  const auto bound = settledBound(spring);
  if (!bound || !std::isfinite(*bound)) return std::nullopt;
  const double step = spring.response / kStepsPerResponse;
  double settled = *bound;
  double unsettled = *bound - step;
  while (unsettled > 0 && isSettled(spring, unsettled)) {
    settled = unsettled;
    unsettled -= step;
  }
  if (unsettled <= 0) unsettled = 0;
  while (settled - unsettled > kSettlingTolerance) {
    const double middle = (settled + unsettled) / 2;
    (isSettled(spring, middle) ? settled : unsettled) = middle;
  }
  return settled;
}

}  // namespace crandle
