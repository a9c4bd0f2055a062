// The application's icon drawn in code: a rounded tile in the accent with the glyph in white,
// at the sizes a window icon is asked for.

#include "Tarvik/screens/items/drawn_app_icon.h"

#include <gtest/gtest.h>

#include <QImage>

#include "CrandleUI/testing/screenshot.h"

namespace tarvik::screens {
namespace {

TEST(DrawnAppIconTest, ARoundedAccentTileWithTheGlyphInWhiteAtEachSize) {
  // Icons and pixmaps need a running QApplication, so it is made before the first one is drawn.
  crandle::ui::testing::ensureApplication();
  const crandle::ui::Accent accent(crandle::AccentPair::tarvik);
  const QIcon icon = drawnAppIcon(accent);
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{64, 64}, {128, 128}, {256, 256}}));
  const QImage image = icon.pixmap(128, 128).toImage();
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "the corner is rounded off";
  // Four pixels in from the left edge, halfway down, is inside the tile but clear of the rounded
  // corners and the glyph.
  const QColor edge = image.pixelColor(4, 64);
  EXPECT_EQ(edge.alpha(), 255);
  EXPECT_LT(edge.lightness(), 200) << "the tile is in the accent, not white";
  int white = 0;
  // The middle square is 80 by 80, so 6400 pixels; more than 1000 of them, about a sixth, must be
  // pure white.
  for (int y = 24; y < 104; ++y)
    for (int x = 24; x < 104; ++x) white += image.pixelColor(x, y) == QColor(Qt::white);
  EXPECT_GT(white, 1000) << "the glyph fills the middle";
}

TEST(DrawnAppIconTest, TheIconDrawnAheadIsTheSameIcon) {
  crandle::ui::testing::ensureApplication();
  const crandle::ui::Accent accent(crandle::AccentPair::tarvik);
  const QIcon ahead = drawnAppIconAhead(accent);
  const QIcon icon = drawnAppIcon(accent);
  EXPECT_FALSE(ahead.isNull());
  // The loop asks both icons for the same sizes, so a difference in the lists ends the test here.
  ASSERT_EQ(ahead.availableSizes(), icon.availableSizes());
  for (const QSize& size : icon.availableSizes()) {
    const QImage drawn = ahead.pixmap(size).toImage();
    // The format is compared on its own, so a difference there can be told from one in the pixels.
    EXPECT_EQ(drawn.format(), icon.pixmap(size).toImage().format()) << size.width();
    EXPECT_EQ(drawn, icon.pixmap(size).toImage()) << size.width();
  }
}

}  // namespace
}  // namespace tarvik::screens
