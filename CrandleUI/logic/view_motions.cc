/*
 * Computes arrival and bump timing from the arguments alone; the caller supplies the elapsed time
 * for each frame.
 */
#include "CrandleUI/logic/view_motions.h"

#include "CrandleKit/look/motion_spec.h"

namespace crandle::ui {
namespace {

constexpr double kRise = 0.1;

// The pop spring's progress, its settling time squeezed into `span` seconds.
double springIn(double seconds, double span) {
  const Animation pop = Animation::of(MotionSpec::pop);
  // Maps `span` onto the spring's whole duration: half of `span` reads the spring at half its
  // duration.
  return pop.progress(seconds / span * pop.duration());
}

}  // namespace

Arrival arrivalOf(std::int64_t index, bool reduceMotion) {
  Arrival arrival;
  arrival.animation = Motion::animation(MotionSpec::enter, reduceMotion);
  if (reduceMotion) {
    arrival.hiddenOffset = 0;
    return arrival;
  }
  arrival.delay = MotionSpec::staggerDelay(index);
  return arrival;
}

double bumpScale(double seconds, double peak) {
  if (seconds <= 0 || seconds >= kBumpSeconds) return 1;
  if (seconds < kRise) return 1 + (peak - 1) * springIn(seconds, kRise);
  // Runs from the peak back towards 1: with a peak of 1.2, progress 0.5 gives 1.1.
  return peak + (1 - peak) * springIn(seconds - kRise, kBumpSeconds - kRise);
}

}  // namespace crandle::ui
