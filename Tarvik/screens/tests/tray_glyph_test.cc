// The tray glyph as drawn: its hole, its clip edge, the sizes it carries, and a painter with no
// device.

#include "Tarvik/screens/menu_bar/tray_glyph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "CrandleUI/testing/screenshot.h"

namespace tarvik::screens {
namespace {

QImage glyphAt(int width, int height, const QColor& ink) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  EXPECT_TRUE(paintTrayGlyph(painter, QRectF(0, 0, width, height), ink));
  painter.end();
  return image;
}

TEST(TrayGlyphTest, HoleClipAndFillAt640) {
  const QImage image = glyphAt(640, 640, Qt::black);
  EXPECT_EQ(qAlpha(image.pixel(286, 219)), 0);  // the hole
  EXPECT_EQ(qAlpha(image.pixel(364, 261)), 255);
  EXPECT_EQ(qAlpha(image.pixel(24, 91)), 0);
  // The design rectangle is centred: 79 rows above it, its lower edge at row 561.
  const auto filledIn = [&image](int row) {
    int filled = 0;
    for (int x = 0; x < image.width(); ++x) filled += qAlpha(image.pixel(x, row)) != 0;
    return filled;
  };
  EXPECT_GT(filledIn(560), 0);
  for (int y = 561; y < image.height(); ++y) EXPECT_EQ(filledIn(y), 0) << y;
  for (int y = 0; y < 79; ++y) EXPECT_EQ(filledIn(y), 0) << y;
  const QImage tall = glyphAt(640, 720, Qt::black);
  EXPECT_EQ(qAlpha(tall.pixel(464, 661)), 0);  // below the clip edge at row 601
  EXPECT_EQ(qAlpha(tall.pixel(364, 301)), 255);
}

TEST(TrayGlyphTest, FilledWithTheGivenInk) {
  const QColor ink(0x20, 0x40, 0xC0);
  const QImage image = glyphAt(640, 640, ink);
  EXPECT_EQ(QColor(image.pixel(364, 261)), ink);
}

TEST(TrayGlyphTest, IconCarriesEveryTraySize) {
  crandle::ui::testing::ensureApplication();
  const QIcon icon = trayGlyphIcon(Qt::black);
  for (const int size : kTrayGlyphSizes) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    int filled = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) filled += qAlpha(image.pixel(x, y)) > 128;
    }
    EXPECT_GT(filled, size * size / 8) << size;
  }
}

TEST(TrayGlyphTest, PainterWithoutDeviceDrawsNothing) {
  QPainter painter;
  EXPECT_FALSE(paintTrayGlyph(painter, QRectF(0, 0, 18, 18), Qt::black));
}

}  // namespace
}  // namespace tarvik::screens
