// The level badge's and the item tile's looks by level.

#include "Tarvik/screens/logic/item_looks.h"

#include <gtest/gtest.h>

#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Ink;
using crandle::ui::Surface;
using crandle::ui::TwoTone;

// Pins how a level turns into a badge and an item tile. badgeLook takes the level and the changed
// mark and gives the text, hint, bars and colours; tileLook takes the level, a name and a size and
// gives the measures and what stands in the centre. Both return plain values, so the tests compare
// fields and draw nothing.
TEST(BadgeLookTest, EachLevelsChipMarkAndColours) {
  const struct {
    Level level;
    BadgeLook::Mark mark;
    // Bars go from 1 for a plain script to 3. Suspicious and known both fill 3, so it's the
    // colours that tell those two apart.
    int filled;
    TwoTone ink;
    TwoTone fill;
    TwoTone border;
  } cases[] = {
      {Level::yours, BadgeLook::Mark::checkmark, 0, Ink::secondary(), Surface::control(),
       Surface::controlStroke()},
      {Level::plainScript, BadgeLook::Mark::bars, 1, Ink::secondary(), Surface::control(),
       Surface::controlStroke()},
      {Level::unusual, BadgeLook::Mark::bars, 2, Ink::primary(), Surface::control(),
       Surface::controlStroke()},
      {Level::suspicious, BadgeLook::Mark::bars, 3, Ink::primary(), Surface::control(),
       Surface::controlStroke()},
      {Level::known, BadgeLook::Mark::bars, 3, Ink::danger(), withOpacity(Ink::danger(), 0.12),
       withOpacity(Ink::danger(), 0.5)},
  };
  for (const auto& c : cases) {
    const BadgeLook look = badgeLook(c.level, false);
    // Names the chip's text in a failure, as the cases carry no name of their own.
    SCOPED_TRACE(look.text);
    EXPECT_TRUE(look.chip);
    EXPECT_EQ(look.mark, c.mark);
    EXPECT_EQ(look.filledBars, c.filled);
    EXPECT_EQ(look.ink, c.ink);
    EXPECT_EQ(look.fill, c.fill);
    EXPECT_EQ(look.border, c.border);
  }
}

TEST(BadgeLookTest, AKnownChangedChipNamesTheChange) {
  const BadgeLook look = badgeLook(Level::known, true);
  EXPECT_EQ(look.text, "Known, Changed");
  EXPECT_EQ(look.hint, "A rule for known Mac malware matches this file.");
  // The opacity multiplies the colour's own alpha instead of replacing it, so a colour that is
  // already translucent becomes fainter still.
  EXPECT_DOUBLE_EQ(look.fill.light.alpha, Ink::danger().light.alpha * 0.12);
  EXPECT_DOUBLE_EQ(look.border.dark.alpha, Ink::danger().dark.alpha * 0.5);
  // Bars are numbered from 0 and each is 3 taller than the one before: 5, 8, 11.
  EXPECT_EQ(BadgeLook::barHeight(0), 5);
  EXPECT_EQ(BadgeLook::barHeight(1), 8);
  EXPECT_EQ(BadgeLook::barHeight(2), 11);
}

TEST(BadgeLookTest, NormalIsPlainTextWithoutTheChangedMark) {
  // The changed mark is passed as true on purpose: at this level it must leave the text as it is.
  const BadgeLook look = badgeLook(Level::normal, true);
  EXPECT_FALSE(look.chip);
  EXPECT_EQ(look.text, "Looks normal");
  EXPECT_EQ(look.mark, BadgeLook::Mark::none);
  EXPECT_EQ(look.ink, Ink::tertiary());
  EXPECT_EQ(look.hint, Words::levelHelp(Level::normal));
}

TEST(TileLookTest, CornerAndGlyphFollowTheSize) {
  const TileLook look = tileLook(Level::normal, "zoom helper", 40);
  // At size 40 the corner is 0.27 of the size and the glyph 0.45 of it.
  EXPECT_DOUBLE_EQ(look.cornerRadius, 10.8);
  EXPECT_DOUBLE_EQ(look.glyphSize, 18);
}

TEST(TileLookTest, CentreByLevelAndName) {
  const struct {
    Level level;
    const char* name;
    // The level decides first: suspicious and known show a symbol whatever the name is, even an
    // empty one. The other levels show the initial, which is empty for an empty name.
    TileLook::Centre centre;
    // The initial is the whole first character in upper case, not the first byte: the two bytes C3
    // A9 become C3 89.
    const char* initial;
    TwoTone ink;
  } cases[] = {
      {Level::normal, "zoom helper", TileLook::Centre::initial, "Z", Ink::secondary()},
      {Level::unusual, "", TileLook::Centre::initial, "", Ink::secondary()},
      {Level::plainScript, "\xC3\xA9t\xC3\xA9", TileLook::Centre::initial, "\xC3\x89",
       Ink::secondary()},
      // A letter with a combining accent is one character.
      {Level::yours, "e\xCC\x81x", TileLook::Centre::initial, "E\xCC\x81", Ink::secondary()},
      {Level::suspicious, "zoom helper", TileLook::Centre::triangle, "", Ink::primary()},
      {Level::known, "", TileLook::Centre::octagon, "", Ink::danger()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TileLook look = tileLook(c.level, c.name, 40);
    EXPECT_EQ(look.centre, c.centre);
    EXPECT_EQ(look.initial, c.initial);
    EXPECT_EQ(look.ink, c.ink);
  }
  // Compares the characters; EXPECT_EQ on C strings would compare the pointers.
  EXPECT_STREQ(tileSymbol(TileLook::Centre::triangle), "exclamationmark.triangle");
  EXPECT_STREQ(tileSymbol(TileLook::Centre::octagon), "exclamationmark.octagon");
}

}  // namespace
}  // namespace tarvik::screens
