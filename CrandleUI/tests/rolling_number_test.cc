/*
 * Checks the rolling change of a number by comparing rendered frames with a number at rest. The
 * manual clock picks the moment, and the reference comes from a separate stage of the same size,
 * font and motion setting, so images can be compared exactly.
 */
#include "CrandleUI/rolling_number.h"

#include <gtest/gtest.h>

#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

QFont numberFont() {
  QFont font;
  // A size in pixels does not vary with the screen's resolution.
  font.setPixelSize(18);
  return font;
}

// How a number reading `text` looks at rest.
QImage still(const QString& text, bool reduce) {
  testing::Stage stage(QSize(60, 24));
  UiEnv::setReduceMotionOverride(&stage.root(), reduce);
  // The value 0 is arbitrary here; the number is never changed, so only its text shows.
  auto* number = new RollingNumber(0, text, numberFont(), &stage.root());
  number->resize(60, 24);
  stage.show();
  return testing::render(stage.root());
}

TEST(RollingNumberTest, ADigitRollsForSixTenthsOfASecond) {
  testing::Stage stage(QSize(60, 24));
  UiEnv::setReduceMotionOverride(&stage.root(), false);
  auto* number = new RollingNumber(5, "5", numberFont(), &stage.root());
  number->resize(60, 24);
  stage.show();
  number->setValue(6, "6");
  stage.clock().advance(0.3);
  EXPECT_TRUE(number->isRolling());
  const QImage halfway = testing::render(stage.root());
  testing::savePng(halfway, "rolling-number-halfway");
  EXPECT_NE(halfway, still("6", false));
  // Together 0.3 and 0.31 make 0.61 seconds, just past the end of the roll.
  stage.clock().advance(0.31);
  EXPECT_FALSE(number->isRolling());
  EXPECT_EQ(testing::render(stage.root()), still("6", false));
}

TEST(RollingNumberTest, UnderReduceMotionTheTextIsReplacedAtOnce) {
  testing::Stage stage(QSize(60, 24));
  UiEnv::setReduceMotionOverride(&stage.root(), true);
  auto* number = new RollingNumber(5, "5", numberFont(), &stage.root());
  number->resize(60, 24);
  stage.show();
  number->setValue(6, "6");
  EXPECT_FALSE(number->isRolling());
  EXPECT_EQ(testing::render(stage.root()), still("6", true));
}

TEST(RollingNumberTest, DigitsKeepTheirWidthAndAnUnchangedValueDoesNotRoll) {
  testing::ensureApplication();
  RollingNumber number(11, "11", numberFont());
  const int ones = number.sizeHint().width();
  // The value stays 11 while the text changes, so the text is replaced without a roll. The equal
  // widths show that a 1 takes as much room as an 8.
  number.setValue(11, "88");
  EXPECT_FALSE(number.isRolling());
  EXPECT_EQ(number.text(), "88");
  EXPECT_EQ(number.sizeHint().width(), ones);
}

}  // namespace
}  // namespace crandle::ui
