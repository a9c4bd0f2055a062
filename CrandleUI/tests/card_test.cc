/*
 * Paints a Card on a small stage, takes a picture of it and compares pixels with colours worked
 * out separately. The fill tone is laid over the stage background and the border tones over that
 * fill, in the order they are painted. The last test draws a whole second picture with QPainter
 * and compares the two pixel by pixel.
 */
#include "CrandleUI/card.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::over;
using testing::pixelNear;

TEST(CardTest, TopEdgeHighlightAndFill) {
  testing::Stage stage(QSize(240, 160), AppearanceMatch::dark, Surface::windowTop().dark);
  auto* card = new Card(Radius::card, &stage.root());
  card->setGeometry(20, 20, 200, 120);
  stage.show();
  const QImage image = testing::render(stage.root());
  testing::savePng(image, "card-dark");
  const QColor fill = over(colorOf(Surface::card().dark), stage.background());
  EXPECT_TRUE(pixelNear(image, QPoint(120, 80), fill));
  EXPECT_TRUE(
      pixelNear(image, QPoint(120, 20), over(colorOf(Surface::cardHighlight().dark), fill)));
  // The card covers rows 20 to 139 (20 + 120 - 1), so this is its last row, where the border has
  // reached its lower tone.
  EXPECT_TRUE(pixelNear(image, QPoint(120, 139), over(colorOf(Surface::cardStroke().dark), fill)));
}

TEST(CardTest, ACardHiddenBeforeItsWindowShowsLeavesNoShadow) {
  testing::Stage stage(QSize(240, 160), AppearanceMatch::light, Tone{0xFFFFFF, 1});
  auto* card = new Card(Radius::card, &stage.root());
  card->setGeometry(20, 20, 200, 120);
  card->hide();
  stage.show();
  const QImage image = testing::render(stage.root());
  EXPECT_TRUE(pixelNear(image, QPoint(120, 80), stage.background())) << "no shadow of it";
  card->show();
  // Row 145 is six below the card's last row, so what colours it lies outside the card's own
  // geometry.
  EXPECT_FALSE(pixelNear(testing::render(stage.root()), QPoint(120, 145), stage.background()))
      << "shown, its shadow falls below it";
}

// The border is drawn once and copied back by bands: at every size, small and odd ones too,
// each pixel is within rounding of stroking it in place.
TEST(CardTest, TheCopiedBorderMatchesAStrokeInPlaceAtEverySize) {
  for (const QSize size : {QSize(200, 120), QSize(41, 29), QSize(30, 3), QSize(1, 20)}) {
    testing::Stage stage(QSize(240, 160), AppearanceMatch::dark, Surface::windowTop().dark);
    auto* card = new Card(Radius::card, &stage.root());
    card->setGeometry(QRect(QPoint(20, 20), size));
    stage.show();
    // The card is rendered by itself, so its picture starts at 0, 0 and lines up with the expected
    // image of the same size.
    const QImage drawn = testing::render(*card);
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(stage.background());
    {
      QPainter painter(&expected);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(colorOf(Surface::card().dark));
      painter.drawPath(roundedPath(QRectF(expected.rect()), Radius::card));
      QLinearGradient edge(0, 0, 0, size.height());
      edge.setColorAt(0, colorOf(Surface::cardHighlight().dark));
      edge.setColorAt(1, colorOf(Surface::cardStroke().dark));
      painter.setPen(QPen(QBrush(edge), 1));
      painter.setBrush(Qt::NoBrush);
      // The radius is 0.5 less than the fill's: a pen 1 wide, centred on a path half a pixel in,
      // reaches just to the fill's edge.
      painter.drawPath(roundedPath(strokeInside(QRectF(expected.rect())), Radius::card - 0.5));
    }
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        ASSERT_TRUE(pixelNear(drawn, {x, y}, expected.pixelColor(x, y)))
            << size.width() << " × " << size.height() << " at " << x << ", " << y;
  }
}

}  // namespace
}  // namespace crandle::ui
