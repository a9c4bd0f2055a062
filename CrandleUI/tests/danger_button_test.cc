/*
 * Presses a DangerButton with the mouse and checks its opacity, its scale, its clicks and its
 * colours. Opacity and scale are read from the button's effect and move with the stage's clock,
 * which the tests advance by hand. The screenshot test works out the expected colours by laying
 * the danger tone over the background and the label tone over that.
 */
#include "CrandleUI/danger_button.h"

#include <gtest/gtest.h>

#include <QTest>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// The button belongs to the stage's root, so the stage must outlive the pointer returned. It sits
// at 20, 20 in its natural size, which the pixel probes below rely on.
DangerButton* buttonOn(testing::Stage& stage) {
  auto* button = new DangerButton("Delete for Good", &stage.root());
  button->move(20, 20);
  button->resize(button->sizeHint());
  return button;
}

TEST(DangerButtonTest, DisabledItIsFadedAndIgnoresPresses) {
  testing::Stage stage(QSize(200, 80));
  DangerButton* button = buttonOn(stage);
  button->setEnabled(false);
  int clicks = 0;
  QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
  stage.show();
  EXPECT_EQ(button->effect()->opacity(), 0.4);
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_FALSE(button->isDown());
  EXPECT_EQ(clicks, 0);
}

TEST(DangerButtonTest, PressedItDimsAndShrinksUnlessMotionIsReduced) {
  // Reduced motion takes away the shrinking but not the dimming: the opacity goes to 0.85 both
  // times, the scale to 0.97 only when motion is allowed.
  for (bool reduce : {true, false}) {
    testing::Stage stage(QSize(200, 80));
    UiEnv::setReduceMotionOverride(&stage.root(), reduce);
    DangerButton* button = buttonOn(stage);
    stage.show();
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(button->effect()->opacity(), 1);  // it moves on the clock, it does not jump
    // 0.2 is enough for the change to finish, so the end values can be compared exactly; the
    // release below gets the same time to return to 1.
    stage.clock().advance(0.2);
    EXPECT_DOUBLE_EQ(button->effect()->opacity(), 0.85) << reduce;
    EXPECT_DOUBLE_EQ(button->effect()->scale(), reduce ? 1.0 : 0.97) << reduce;
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    stage.clock().advance(0.2);
    EXPECT_EQ(button->effect()->opacity(), 1);
    EXPECT_EQ(button->effect()->scale(), 1);
  }
}

TEST(DangerButtonTest, OnlyTheCapsuleTakesClicks) {
  testing::Stage stage(QSize(200, 80));
  DangerButton* button = buttonOn(stage);
  int clicks = 0;
  QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
  stage.show();
  // The widget is a rectangle but its ends are round. With a height of 28 the end has a radius of
  // 14 around 14, 14, and 1, 1 is about 18 away from that.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));  // outside the round end
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(clicks, 1);
}

TEST(DangerButtonScreenshotTest, DangerCapsuleAndItsLabelTone) {
  EXPECT_EQ(DangerButton::labelColor().light, (Tone{0xFFFFFF, 1.0}));
  EXPECT_EQ(DangerButton::labelColor().dark, (Tone{0x000000, 0.8}));
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    testing::Stage stage(QSize(200, 80), match, Tone{dark ? 0x202020u : 0xFFFFFFu, 1});
    DangerButton* button = buttonOn(stage);
    stage.show();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, dark ? "danger-button-dark" : "danger-button-light");
    const QColor danger = colorOf(Ink::danger().resolve(match));
    // Inside the capsule, left of the text and below the stroke.
    const QPoint probe(20 + button->height() / 2 + 2, 20 + 4);
    EXPECT_TRUE(pixelNear(image, probe, testing::over(danger, stage.background()), 3)) << dark;
    // Some of the label is drawn in its own tone over the danger fill.
    const QColor label = testing::over(colorOf(DangerButton::labelColor().resolve(match)),
                                       testing::over(danger, stage.background()));
    bool found = false;
    // Where the glyphs fall depends on the font, so the whole button is searched. Both loops stop
    // on found; otherwise the next pixel would overwrite the match.
    for (int x = 20; x < 20 + button->width() && !found; ++x)
      for (int y = 20; y < 20 + button->height() && !found; ++y)
        found = pixelNear(image, QPoint(x, y), label, 6);
    EXPECT_TRUE(found) << dark;
  }
}

}  // namespace
}  // namespace crandle::ui
