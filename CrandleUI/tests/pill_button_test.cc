/*
 * Covers how a pill button looks and reacts in its states. Each test places a button on a stage,
 * drives it with synthetic mouse events and the stage's manual clock, and then reads the opacity,
 * scale and shadows from the button's effect or compares a rendered pixel with a colour worked out
 * from the design tokens. Since the clock moves only when advanced, a press can be checked at its
 * start, midway and at rest.
 */
#include "CrandleUI/pill_button.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <cmath>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::over;
using testing::pixelNear;

// The colour of a vertical gradient from `top` to `bottom` at the fraction `t` down.
QColor gradientAt(const Tone& top, const Tone& bottom, double t) {
  // Rounds to the nearest value instead of cutting off: from 10 to 20 at 0.25 gives 12.5 and so
  // 13.
  auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                mix(top.blue(), bottom.blue()));
}

TEST(PillButtonTest, DisabledProminentIsFadedWithoutGlowAndIgnoresPresses) {
  testing::Stage stage(QSize(200, 80));
  auto* button = new PillButton("Scan", true, false, &stage.root());
  button->move(20, 20);
  button->resize(button->sizeHint());
  button->setEnabled(false);
  stage.show();
  testing::savePng(testing::render(stage.root()), "pill-disabled-prominent");
  EXPECT_EQ(button->effect()->opacity(), 0.4);
  EXPECT_TRUE(button->effect()->shadows().empty());
  QTest::mousePress(button, Qt::LeftButton);
  EXPECT_FALSE(button->isDown());
  // The same button is enabled again, so the missing glow and the faded look are tied to its state
  // and not to its kind.
  button->setEnabled(true);
  testing::render(stage.root());
  EXPECT_EQ(button->effect()->opacity(), 1);
  ASSERT_EQ(button->effect()->shadows().size(), 1u);
  EXPECT_EQ(button->effect()->shadows()[0].blur, 8);
}

TEST(PillButtonTest, PressedShrinksAndFadesWithThePressMotion) {
  testing::Stage stage(QSize(200, 80));
  auto* button = new PillButton("Scan", false, true, &stage.root());
  button->move(20, 20);
  button->resize(button->sizeHint());
  stage.show();
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(button->effect()->scale(), 1);  // it moves, it does not jump
  // After 0.06 seconds the scale must lie strictly between 1 and 0.97; by 0.16 seconds in total it
  // must have settled at 0.97.
  stage.clock().advance(0.06);
  EXPECT_LT(button->effect()->scale(), 1);
  EXPECT_GT(button->effect()->scale(), 0.97);
  stage.clock().advance(0.1);
  EXPECT_DOUBLE_EQ(button->effect()->opacity(), 0.85);
  EXPECT_DOUBLE_EQ(button->effect()->scale(), 0.97);
  testing::savePng(testing::render(stage.root()), "pill-pressed");
  QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
  // Release runs as a motion too, so the clock must advance before the scale is back at 1.
  stage.clock().advance(0.2);
  EXPECT_EQ(button->effect()->scale(), 1);
}

TEST(PillButtonTest, PressedUnderReduceMotionKeepsItsSizeButTakesThePressedFill) {
  testing::Stage stage(QSize(200, 80));
  UiEnv::setReduceMotionOverride(&stage.root(), true);
  auto* button = new PillButton("Scan", false, false, &stage.root());
  button->move(20, 20);
  button->resize(button->sizeHint());
  stage.show();
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  stage.clock().advance(0.2);
  EXPECT_EQ(button->effect()->scale(), 1);
  EXPECT_DOUBLE_EQ(button->effect()->opacity(), 0.85);
  // The scale stayed 1, so the button's position plus a local offset is the right stage pixel.
  // With a height of 28 the probe is (36, 23), two pixels past the rounded left end.
  const QImage image = testing::render(stage.root());
  testing::savePng(image, "pill-pressed-reduced");
  // Inside the capsule, left of the text and below the stroke.
  const QPoint probe(20 + button->height() / 2 + 2, 20 + 3);
  // The opacity of 0.85 applies to the fill as well, so the expected pixel is the pressed colour
  // at that strength over the stage's background.
  const QColor fill = faded(colorOf(Surface::controlPressed().light), 0.85);
  EXPECT_TRUE(pixelNear(image, probe, over(fill, stage.background())));
}

TEST(PillButtonTest, PaddingAndTheProminentFill) {
  testing::Stage stage(QSize(200, 80), AppearanceMatch::dark, Surface::windowTop().dark);
  const PillButton large("Scan now", false, true);
  const PillButton small("Scan now", false, false);
  EXPECT_EQ(large.padding(), QSize(20, 9));
  EXPECT_EQ(small.padding(), QSize(14, 6));
  const QFontMetricsF metrics(small.font());
  // The hint adds the padding on both sides, 2 x 14 = 28 and 2 x 6 = 12, and rounds up so that
  // text is not clipped: an advance of 57.3 gives 85.3 and so 86.
  EXPECT_EQ(small.sizeHint(),
            QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance("Scan now") + 28)),
                  static_cast<int>(std::ceil(metrics.height() + 12))));

  // Without text no glyph can cover the probed centre. The width is set by hand, as an empty title
  // asks for little more than its padding.
  auto* plain = new PillButton("", true, true, &stage.root());
  plain->move(20, 20);
  plain->resize(80, plain->sizeHint().height());
  stage.show();
  const QImage image = testing::render(stage.root());
  testing::savePng(image, "pill-prominent-dark");
  const Accent accent = Accent::standard();
  const int middle = plain->height() / 2;  // the pixel row whose centre is at middle + 0.5
  // A pixel's colour belongs to its centre, hence the added half: with a height of 34, row 17 is
  // sampled at 17.5 / 34, about 0.515.
  EXPECT_TRUE(
      pixelNear(image, QPoint(plain->geometry().center().x(), 20 + middle),
                gradientAt(accent.top.dark, accent.bottom.dark, (middle + 0.5) / plain->height())));
}

}  // namespace
}  // namespace crandle::ui
