/*
 * Checks the shapes that mark a status icon as paused or needing attention, and the spoken
 * description that goes with them. glyphFigures gives a hole to clear and the marks to draw in it,
 * laid out on a grid of 18 and scaled with the height.
 */
#include "CrandleUI/logic/status_glyph.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(StatusGlyphTest, FiguresOnTheEighteenGridTurnedDownwards) {
  const GlyphFigures attention = glyphFigures(StatusMark::attention, 18);
  EXPECT_EQ(attention.hole, (GlyphRect{9.5, 9.5, 9, 9, 4.5}));  // centre (14, 14), past the edges
  ASSERT_EQ(attention.marks.size(), 1u);
  // A radius of half the side, 2.75 of 5.5, makes the square a dot.
  EXPECT_EQ(attention.marks[0], (GlyphRect{11.5, 11.5, 5.5, 5.5, 2.75}));

  const GlyphFigures paused = glyphFigures(StatusMark::paused, 18);
  ASSERT_EQ(paused.marks.size(), 2u);
  EXPECT_EQ(paused.marks[0], (GlyphRect{11.5, 11.5, 1.8, 5.5, 0.9}));
  EXPECT_EQ(paused.marks[1], (GlyphRect{14.5, 11.5, 1.8, 5.5, 0.9}));
}

TEST(StatusGlyphTest, EveryFigureDoublesOnADoubleHeight) {
  const GlyphFigures small = glyphFigures(StatusMark::paused, 18);
  const GlyphFigures large = glyphFigures(StatusMark::paused, 36);
  auto doubled = [](GlyphRect r) {
    return GlyphRect{2 * r.x, 2 * r.y, 2 * r.width, 2 * r.height, 2 * r.radius};
  };
  // Doubling is exact in binary floating point, so plain equality is enough here.
  EXPECT_EQ(large.hole, doubled(small.hole));
  for (std::size_t i = 0; i < small.marks.size(); ++i)
    EXPECT_EQ(large.marks[i], doubled(small.marks[i]));
}

TEST(StatusGlyphTest, DescriptionsCarryTheMark) {
  EXPECT_EQ(markedDescription("Tarvik", StatusMark::attention), "Tarvik, needs attention");
  // An empty name keeps the comma before the mark.
  EXPECT_EQ(markedDescription("", StatusMark::paused), ", paused");
}

}  // namespace
}  // namespace crandle::ui
