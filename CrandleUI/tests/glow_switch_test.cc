/*
 * Checks a switch widget's size, accessible value, knob position and painted pixels. The tests
 * that show the switch put it on a stage whose clock the test moves by hand, so the knob can be
 * read before its slide starts and after it has ended. The last test needs no window, only the
 * application object that font metrics depend on.
 */
#include "CrandleUI/glow_switch.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <cmath>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using testing::pixelNear;

TEST(GlowSwitchTest, StateSizeAndKnob) {
  testing::Stage stage(QSize(120, 60), AppearanceMatch::dark, Surface::windowTop().dark);
  auto* control = new GlowSwitch("Watch", &stage.root());
  control->setLabelHidden(true);
  EXPECT_EQ(control->sizeHint(), QSize(38, 22));
  control->move(10, 10);
  control->resize(control->sizeHint());
  stage.show();
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->text(QAccessible::Value), "Off");

  QImage image = testing::render(stage.root());
  testing::savePng(image, "switch-off");
  EXPECT_TRUE(pixelNear(image, QPoint(10 + 11, 10 + 11), Qt::white));  // 2.5 + 8.5 from the left
  // Once on, the knob's centre is at 38 - 2.5 - 8.5 = 27, so this point must not look white yet.
  EXPECT_FALSE(pixelNear(image, QPoint(10 + 27, 10 + 11), Qt::white, 40));

  QTest::mouseClick(control, Qt::LeftButton);
  EXPECT_TRUE(control->isChecked());
  EXPECT_EQ(access->text(QAccessible::Value), "On");
  // The slide runs on the stage's clock, so without this step the second image would still show
  // the knob at the left.
  stage.clock().advance(1);
  image = testing::render(stage.root());
  testing::savePng(image, "switch-on");
  EXPECT_EQ(control->knobRect().left(), 38 - 2.5 - 17);
  EXPECT_TRUE(pixelNear(image, QPoint(10 + 27, 10 + 11), Qt::white));
  EXPECT_FALSE(pixelNear(image, QPoint(10 + 11, 10 + 11), Qt::white, 40));
  // The track under the knob's old place is the accent gradient now.
  const QColor track = image.pixelColor(10 + 6, 10 + 11);
  EXPECT_GT(track.green(), 120);
}

// A row builds its switch and sets it before joining a window: it shows in place at once, and
// later flips slide on the window's clock.
TEST(GlowSwitchTest, SetBeforeItsWindowShowsItStartsInPlace) {
  testing::Stage stage(QSize(120, 60));
  auto* control = new GlowSwitch("Watch");
  control->setLabelHidden(true);
  control->setChecked(true);
  // The switch is turned on while it has no parent; joining the stage afterwards must not start a
  // slide.
  control->setParent(&stage.root());
  control->move(10, 10);
  control->resize(control->sizeHint());
  stage.show();
  // This comes to 18.5, the left edge of a knob 17 wide that stops 2.5 short of the right end.
  const double trailing = 38 - 2.5 - 17;
  EXPECT_EQ(control->knobRect().left(), trailing);

  QTest::mouseClick(control, Qt::LeftButton);
  EXPECT_EQ(control->knobRect().left(), trailing) << "no time passed on the window's clock";
  stage.clock().advance(1);
  EXPECT_EQ(control->knobRect().left(), 2.5);
}

TEST(GlowSwitchTest, WithItsLabelItLeavesRoomForTheSpacer) {
  testing::ensureApplication();
  GlowSwitch control("Watch downloads");
  const QFontMetricsF metrics(control.font());
  // The whole sum is rounded up, not the text alone: a text 100.3 wide gives 170.3 and so a width
  // of 171.
  EXPECT_EQ(control.sizeHint().width(),
            static_cast<int>(std::ceil(metrics.horizontalAdvance("Watch downloads") + 32 + 38)));
}

}  // namespace
}  // namespace crandle::ui
