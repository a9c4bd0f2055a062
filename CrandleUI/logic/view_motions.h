#ifndef TARVIK_CRANDLEUI_LOGIC_VIEW_MOTIONS_H_
#define TARVIK_CRANDLEUI_LOGIC_VIEW_MOTIONS_H_

// The timing of the kit's small view motions: how a list item arrives (fading in while it
// rises 8 px into place, staggered by its position) and the scale of a bump over time.

#include <cstdint>
#include <optional>

#include "CrandleUI/logic/motion.h"

namespace crandle::ui {

struct Arrival {
  // The item's offset downwards while it is not yet shown.
  double hiddenOffset = 8;
  // Seconds after the item comes on screen that it starts to arrive.
  double delay = 0;
  // How it arrives; nothing shows it at once.
  std::optional<Animation> animation;
};

// The enter animation, delayed by the item's stagger (MotionSpec::staggerDelay); under
// Reduce Motion a short fade, in place and without delay, for every item alike.
Arrival arrivalOf(std::int64_t index, bool reduceMotion);

// The scale of a bump to `peak`, `seconds` after it started: springing up to the peak in
// 0.1 s and back to 1 in the next 0.25 s (the pop spring's shape, run in those times), 1
// before and after.
double bumpScale(double seconds, double peak);
// How long a bump lasts: 0.35 s.
inline constexpr double kBumpSeconds = 0.35;

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_VIEW_MOTIONS_H_
