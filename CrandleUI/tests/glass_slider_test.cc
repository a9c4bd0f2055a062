/*
 * Drives a slider with keys and the mouse and checks its value, its knob and the changes it
 * reports. Positions are in the slider's own coordinates and may lie outside it during a drag.
 */
#include "CrandleUI/glass_slider.h"

#include <gtest/gtest.h>

#include <QTest>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

TEST(GlassSliderTest, ArrowsStepAndDragsClamp) {
  testing::Stage stage(QSize(200, 40));
  auto* slider = new GlassSlider("Volume", SliderTrack{0, 10, 2.5}, 5, &stage.root());
  slider->setGeometry(10, 10, 116, 20);
  std::vector<double> seen;
  slider->onChange([&](double value) { seen.push_back(value); });
  stage.show();
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Left);
  EXPECT_EQ(slider->value(), 2.5);
  QTest::keyClick(slider, Qt::Key_Right);
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(slider->value(), 7.5);
  // x 60 is about the middle of the 116 px, which snaps to 5. The drag then leaves the slider on
  // both sides and stops at 0 and 10.
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(60, 10));
  QTest::mouseMove(slider, QPoint(-40, 10));
  EXPECT_EQ(slider->value(), 0);
  QTest::mouseMove(slider, QPoint(400, 10));
  EXPECT_EQ(slider->value(), 10);
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(400, 10));
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(slider->value(), 10);
  // One entry for each actual change: neither the release nor the last Right, pressed at the
  // maximum, adds another.
  EXPECT_EQ(seen, (std::vector<double>{2.5, 5, 7.5, 5, 0, 10}));
  EXPECT_EQ(slider->knobRect().left(), 100);
  testing::savePng(testing::render(stage.root()), "slider-full");
}

TEST(GlassSliderTest, AnUnusableRangeShowsTheKnobAtTheStartAndTakesNoInput) {
  testing::Stage stage(QSize(200, 40));
  // The range is empty and the step is 0, so neither can be divided by. Input leaves the value at
  // 5, and painting has to cope as well.
  auto* slider = new GlassSlider("Broken", SliderTrack{5, 5, 0}, 5, &stage.root());
  slider->setGeometry(10, 10, 116, 20);
  stage.show();
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Right);
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(90, 10));
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(slider->knobRect().left(), 0);
  testing::render(stage.root());
}

// Assistive tools see a heading, a group of chips of which the chosen one is selected, and

}  // namespace
}  // namespace crandle::ui
