#ifndef TARVIK_CRANDLEUI_LOGIC_TICK_MARK_H_
#define TARVIK_CRANDLEUI_LOGIC_TICK_MARK_H_

// How the 17 × 17 tick mark looks in each state: its fill, its border drawn inside its edge
// and its glyph. A box is lit (filled with the accent gradient) when it is on or mixed.

#include "CrandleKit/lists/tick_state.h"
#include "CrandleUI/logic/tokens.h"

namespace crandle::ui {

enum class TickGlyph { none, checkmark, bar };

struct TickMarkLook {
  static constexpr double kSide = 17;
  static constexpr double kRadius = 5;
  static constexpr double kGlyphSize = 10;  // the check mark's box
  static constexpr double kBarWidth = 8;    // the mixed state's capsule
  static constexpr double kBarHeight = 2;

  bool lit = false;  // the accent gradient, else Surface.control
  TwoTone border;    // at `borderOpacity`, `borderWidth` wide
  double borderOpacity = 1;
  double borderWidth = 1;
  TickGlyph glyph = TickGlyph::none;  // drawn in Ink.onAccent

  friend bool operator==(const TickMarkLook&, const TickMarkLook&) = default;
};

// Lit: white at 0.25, 1 wide. Unlit: Ink.tertiary at 0.75 when enabled, Ink.primary at 0.75
// when disabled, 1.25 wide.
TickMarkLook tickMarkLook(TickState state, bool enabled);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_TICK_MARK_H_
