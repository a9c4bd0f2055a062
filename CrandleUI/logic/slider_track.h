#ifndef TARVIK_CRANDLEUI_LOGIC_SLIDER_TRACK_H_
#define TARVIK_CRANDLEUI_LOGIC_SLIDER_TRACK_H_

// The geometry and the value rules of the glass slider: a 16 px knob on a track of width w,
// values snapped to whole multiples of the step (counted from zero) and clamped to the range.
// A slider whose upper bound is not above its lower bound, whose step is not positive or
// whose track is no wider than its knob shows the knob at the lower end and takes no input.

#include <optional>

namespace crandle::ui {

struct SliderTrack {
  static constexpr double kKnob = 16;

  double lower = 0;
  double upper = 1;
  double step = 1;

  // The range and step can be used (all finite, upper above lower, step positive).
  bool valid() const;
  // The candidate snapped and clamped; nothing for an invalid slider or a candidate that is
  // not a number.
  std::optional<double> snap(double candidate) const;
  // The knob's left edge on a track `width` wide: 0 when invalid, too narrow or the value is
  // not a number; held to the track.
  double knobX(double value, double width) const;
  // The value for the pointer at `x` on a track `width` wide; nothing when input is ignored.
  std::optional<double> valueAt(double x, double width) const;
  // One step down or up from `value`; nothing when input is ignored.
  std::optional<double> stepped(double value, int direction) const;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_SLIDER_TRACK_H_
