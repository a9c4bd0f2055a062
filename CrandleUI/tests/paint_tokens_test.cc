/*
 * Checks painting helpers by the pixels they leave. One test renders a plain and a danger-styled
 * label on one stage and searches each icon's box for the danger colour. The other paints a
 * translucent shape in one go and again band by band, then demands equal images and an exact
 * number of paint calls.
 */
#include "CrandleUI/paint_tokens.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <optional>

#include "CrandleUI/icon_label.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

// A tall rounded shape with a soft fill and a textured band over it, drawn at once or in
// bands, with the painter clipped to `clip` when one is given.
QImage shapeInBands(QSize size, double ratio, std::optional<QRect> clip, bool inBands, int* calls) {
  // The image is sized in device pixels while the painter works in logical units: 60 by 10 at
  // ratio 2 gives 120 by 20 pixels.
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QImage stripe(7, 1, QImage::Format_ARGB32_Premultiplied);
  // Alpha climbs from 0 to 180 across the seven columns. Like the translucent fill below, it would
  // come out stronger on a row painted by two bands, so an overlap changes the image.
  for (int x = 0; x < stripe.width(); ++x) stripe.setPixelColor(x, 0, QColor(0, 0, 255, 30 * x));
  const QPainterPath shape = roundedPath(QRectF(3.5, 2.25, size.width() - 7, size.height() - 5), 9);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (clip) painter.setClipRect(*clip);
  const auto paint = [&] {
    ++*calls;
    painter.fillPath(shape, QColor(200, 40, 40, 120));
    painter.fillRect(QRect(10, 5, 7, size.height() - 10), QBrush(stripe));
  };
  if (inBands) {
    paintInBands(painter, QRect(QPoint(0, 0), size), paint);
  } else {
    paint();
  }
  return image;
}

// Bands of at most kBandRows device rows cover what the clip shows, and nothing else; the pixels
// are those of one fill.
TEST(DangerIconLabelStyleTest, TheIconTurnsDangerAndTheTitleStaysAsItIs) {
  for (const AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    testing::Stage stage(QSize(240, 40), match);
    IconLabel* plain =
        new IconLabel({.title = "Key expired", .icon = "key.fill"}, std::nullopt, &stage.root());
    IconLabel* danger = DangerIconLabelStyle().makeBody(
        {.title = "Key expired", .icon = "key.fill"}, &stage.root());
    // Both labels start at the origin; moving one down keeps the two icon boxes apart.
    danger->move(0, 20);
    stage.show();
    EXPECT_EQ(danger->title()->text(), "Key expired");
    EXPECT_EQ(danger->title()->palette(), plain->title()->palette());
    const QImage image = testing::render(stage.root());
    const auto holds = [&](QWidget* icon, const QColor& color) {
      const QRect box(icon->mapTo(&stage.root(), QPoint()), icon->size());
      // A glyph covers only part of its box and has blended edges, so one near pixel is enough.
      for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
          if (testing::pixelNear(image, QPoint(x, y), color, 8)) return true;
      return false;
    };
    const QColor danger_ = testing::colorOf(Ink::danger().resolve(match));
    EXPECT_TRUE(holds(danger->icon(), danger_));
    EXPECT_FALSE(holds(plain->icon(), danger_));
  }
}

TEST(PaintInBandsTest, BandsCoverTheClipAndLeaveThePixelsOfOneFill) {
  struct Case {
    QSize size;
    double ratio;
    std::optional<QRect> clip;
    int bands;
  };
  constexpr int k = kBandRows;
  // With k rows to a band, 5k - k/4 rows need 5 bands and k + 1 need 2. The clip of 1.5k rows
  // needs 2, and the clip from row 400 lies below the shape, so nothing is painted. At ratio 2, k
  // logical rows are 2k device rows, hence 2 bands.
  for (const Case& c :
       {Case{{60, 5 * k - k / 4}, 1, std::nullopt, 5}, Case{{60, k}, 1, std::nullopt, 1},
        Case{{60, k + 1}, 1, std::nullopt, 2},
        Case{{60, 5 * k}, 1, QRect(0, k + 6, 40, k + k / 2), 2},
        Case{{60, 5 * k}, 1, QRect(0, 400, 60, 10), 0}, Case{{60, k}, 2, std::nullopt, 2}}) {
    int once = 0;
    int banded = 0;
    const QImage expected = shapeInBands(c.size, c.ratio, c.clip, false, &once);
    EXPECT_EQ(shapeInBands(c.size, c.ratio, c.clip, true, &banded), expected)
        << c.size.height() << " at " << c.ratio;
    EXPECT_EQ(banded, c.bands) << c.size.height() << " at " << c.ratio;
  }
}

}  // namespace
}  // namespace crandle::ui
