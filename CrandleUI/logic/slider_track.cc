/*
 * Converts between slider values and knob positions. valueAt and stepped only work out a raw
 * candidate and pass it to snap, which alone rounds and clamps.
 */
#include "CrandleUI/logic/slider_track.h"

#include <algorithm>
#include <cmath>

namespace crandle::ui {

bool SliderTrack::valid() const {
  return std::isfinite(lower) && std::isfinite(upper) && std::isfinite(step) && upper > lower &&
         step > 0;
}

std::optional<double> SliderTrack::snap(double candidate) const {
  if (!valid() || std::isnan(candidate)) return std::nullopt;
  // An infinite candidate (or one whose quotient overflows) clamps to its end.
  const double snapped = step * std::round(candidate / step);
  const double v = std::isfinite(snapped) ? snapped : candidate;
  // Clamping follows rounding, so a bound off the step grid can come back: with range 0 to 10 and
  // step 4, 10 rounds to 12 and returns as 10.
  return std::min(std::max(v, lower), upper);
}

double SliderTrack::knobX(double value, double width) const {
  if (!valid() || !(width > kKnob) || std::isnan(value)) return 0;
  const double fraction = std::clamp((value - lower) / (upper - lower), 0.0, 1.0);
  return (width - kKnob) * fraction;
}

std::optional<double> SliderTrack::valueAt(double x, double width) const {
  if (!valid() || !(width > kKnob) || std::isnan(x)) return std::nullopt;
  // The pointer marks the knob's centre: at width 116, x 58 gives 50 / 100, mid-range.
  return snap(lower + (upper - lower) * (x - kKnob / 2) / (width - kKnob));
}

std::optional<double> SliderTrack::stepped(double value, int direction) const {
  if (!valid() || std::isnan(value)) return std::nullopt;
  return snap(value + step * direction);
}

}  // namespace crandle::ui
