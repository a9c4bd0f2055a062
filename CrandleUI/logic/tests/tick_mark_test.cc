/*
 * Compares the whole look returned for five pairs of state and enabled flag, so a change in one
 * field alone fails its case.
 */
#include "CrandleUI/logic/tick_mark.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(TickMarkTest, FillBorderAndGlyphPerState) {
  const Tone white{0xFFFFFF, 1};
  // White in both appearances: a lit border ignores the enabled flag, which changes the ink only
  // when off.
  const TwoTone lit{white, white};
  const struct {
    TickState state;
    bool enabled;
    TickMarkLook look;
  } cases[] = {
      {TickState::on, true, {true, lit, 0.25, 1, TickGlyph::checkmark}},
      {TickState::on, false, {true, lit, 0.25, 1, TickGlyph::checkmark}},
      {TickState::mixed, true, {true, lit, 0.25, 1, TickGlyph::bar}},
      {TickState::off, true, {false, Ink::tertiary(), 0.75, 1.25, TickGlyph::none}},
      {TickState::off, false, {false, Ink::primary(), 0.75, 1.25, TickGlyph::none}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tickMarkLook(c.state, c.enabled), c.look)
        << static_cast<int>(c.state) << " " << c.enabled;
}

}  // namespace
}  // namespace crandle::ui
