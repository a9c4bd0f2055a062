/*
 * Pins the design tokens to literal values, so changing a tone, radius, space or font size needs a
 * matching change here. It also fixes the rules for using them: how a token resolves for an
 * appearance, how a hex colour is read and when two accents are equal.
 */
#include "CrandleUI/logic/tokens.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(TokensTest, InkAndSurfaceResolvePerAppearance) {
  EXPECT_EQ(Ink::primary().resolve(AppearanceMatch::light), (Tone{0x17161F, 1.0}));
  EXPECT_EQ(Ink::primary().resolve(AppearanceMatch::dark), (Tone{0xFFFFFF, 0.92}));
  EXPECT_EQ(Surface::control().resolve(AppearanceMatch::dark), (Tone{0xFFFFFF, 0.09}));
  EXPECT_EQ(Surface::control().resolve(AppearanceMatch::light), (Tone{0x000000, 0.05}));
  // Only the alpha is checked: at 0 the shadow is invisible whatever its colour.
  EXPECT_EQ(Surface::shadow().resolve(AppearanceMatch::dark).alpha, 0.0);
  EXPECT_EQ(Surface::shadow().resolve(AppearanceMatch::light), (Tone{0x2A2160, 0.13}));
  EXPECT_EQ(Surface::windowTop().resolve(AppearanceMatch::dark), (Tone{0x15132A, 1.0}));
  EXPECT_EQ(Surface::card().resolve(AppearanceMatch::light), (Tone{0xFFFFFF, 0.72}));
}

TEST(TokensTest, AnAppearanceMatchingNeitherTakesEveryLightTone) {
  for (const TwoTone* token : {&Ink::primary(), &Ink::danger(), &Surface::windowBottom(),
                               &Surface::cardHighlight(), &Surface::shadow()})
    EXPECT_EQ(token->resolve(AppearanceMatch::none), token->light);
}

TEST(TokensTest, ColorHexIgnoresTheTopByte) {
  EXPECT_EQ(colorHex(0xAB123456, 0.5), colorHex(0x00123456, 0.5));
  // With 0xFF dropped, the next byte, 0x17, is red; opacity comes from the second argument.
  EXPECT_EQ(colorHex(0xFF17161F, 1).red(), 0x17);
}

TEST(TokensTest, AccentsAreEqualByName) {
  AccentPair other = AccentPair::selvor;
  // The copy keeps its name but differs in a tone, so equality here shows that tones are not
  // compared.
  other.dark.top = 0x010203;
  EXPECT_EQ(Accent(other), Accent(AccentPair::selvor));
  EXPECT_NE(Accent(AccentPair::tarvik), Accent(AccentPair::selvor));
  const Accent standard = Accent::standard();
  EXPECT_EQ(standard.name, "selvor");
  EXPECT_EQ(standard.top.dark, (Tone{0x5BF0B4, 1}));
  EXPECT_EQ(standard.bottom.light, (Tone{0x086A47, 1}));
}

TEST(TokensTest, RadiiSpacesAndFonts) {
  EXPECT_EQ(Space::panel, 18);
  EXPECT_EQ(Radius::notice, 18);
  EXPECT_EQ(Radius::card, 14);
  EXPECT_EQ(Fonts::captionText.size, 11.5);
  EXPECT_TRUE(Fonts::smallNumber.rounded);
  EXPECT_EQ(Fonts::button12.weighted(FontSpec::Weight::semibold).weight,
            FontSpec::Weight::semibold);
}

}  // namespace
}  // namespace crandle::ui
