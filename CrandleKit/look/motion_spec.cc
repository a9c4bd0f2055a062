/*
 * Works out a spring's physical constants from its response and damping ratio, the arrival delays
 * of list items, and the shorter motions used under reduced motion.
 */
#include "CrandleKit/look/motion_spec.h"

#include <algorithm>
#include <numbers>

#include "base/number_text.h"

namespace crandle {
namespace {

constexpr double kStaggerStep = 0.03;
constexpr std::int64_t kStaggerSteps = 6;
constexpr double kReducedDuration = 0.15;

}  // namespace

double MotionSpring::stiffness() const {
  // A response of 0.5 s gives 4π, about 12.57 per second, and so a stiffness of about 157.9.
  const double angular = 2 * std::numbers::pi / response;
  return angular * angular;
}

double MotionSpring::dampingCoefficient() const {
  return 4 * std::numbers::pi * damping / response;
}

std::string MotionSpring::description() const {
  return "spring(" + base::shortestText(response) + ", " + base::shortestText(damping) + ")";
}

double MotionSpec::staggerDelay(std::int64_t position) {
  // Clamped before the multiplication, so position 9 counts as 6 and waits 0.18 s.
  return kStaggerStep * static_cast<double>(std::clamp<std::int64_t>(position, 0, kStaggerSteps));
}

std::optional<MotionSpec::Timing> MotionSpec::reduced(const Timing& timing) {
  // Compared by value: any 0.6 s ease-out timing is dropped, whatever its name.
  if (timing == count) return std::nullopt;
  return Timing{std::min(timing.duration, kReducedDuration), {Curve::Kind::easeInOut}};
}

std::optional<MotionSpec::Timing> MotionSpec::reduced(const Spring& spring) {
  if (spring == fill) return std::nullopt;
  return Timing{kReducedDuration, {Curve::Kind::easeInOut}};
}

}  // namespace crandle
