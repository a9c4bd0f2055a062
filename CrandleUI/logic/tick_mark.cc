/*
 * Builds a tick mark's look from its state, which decides fill, border and glyph; the enabled flag
 * only picks the ink of an unlit border.
 */
#include "CrandleUI/logic/tick_mark.h"

namespace crandle::ui {

TickMarkLook tickMarkLook(TickState state, bool enabled) {
  TickMarkLook look;
  look.lit = state != TickState::off;
  if (look.lit) {
    const Tone white{0xFFFFFF, 1};
    look.border = TwoTone{white, white};
    look.borderOpacity = 0.25;
    look.borderWidth = 1;
  } else {
    look.border = enabled ? Ink::tertiary() : Ink::primary();
    look.borderOpacity = 0.75;
    look.borderWidth = 1.25;
  }
  // Mixed shares the lit border with on, so the glyph alone tells them apart.
  look.glyph = state == TickState::on      ? TickGlyph::checkmark
               : state == TickState::mixed ? TickGlyph::bar
                                           : TickGlyph::none;
  return look;
}

}  // namespace crandle::ui
