/*
 * Checks a progress bar's reported value, the width of its fill and its colours. Setting a value
 * changes what assistive tools read at once, while the fill either jumps or springs there on the
 * stage's clock, depending on the reduce-motion override. The tests set that override before
 * changing the value and advance the clock by hand, so widths in mid-motion are repeatable. A bar
 * at rest must hold no subscription to the clock's frames.
 */
#include "CrandleUI/glass_progress.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <limits>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::over;
using testing::pixelNear;

// The bar is 200 px wide, so a value of 0.25 fills 50 px. The stage's root owns it.
GlassProgress* barOn(testing::Stage& stage, double value) {
  auto* bar = new GlassProgress("Reading startup items", value, 6, &stage.root());
  bar->setGeometry(10, 10, 200, 6);
  return bar;
}

TEST(GlassProgressTest, ReadsAsAProgressBarNamedByItsTitle) {
  testing::Stage stage(QSize(220, 30));
  GlassProgress* bar = barOn(stage, 0.25);
  stage.show();
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->role(), QAccessible::ProgressBar);
  EXPECT_EQ(access->text(QAccessible::Name), "Reading startup items");
  QAccessibleValueInterface* value = access->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toDouble(), 0.25);
  EXPECT_EQ(value->maximumValue().toDouble(), 1.0);

  // Without motion the fill has its final width straight after setValue, so it can be compared
  // below without advancing the clock.
  UiEnv::setReduceMotionOverride(&stage.root(), true);
  for (double beyond : {3.0, std::numeric_limits<double>::quiet_NaN()}) {
    bar->setValue(beyond);
    // Too large a value is limited to 1. NaN fails this comparison, as it fails every ordering,
    // and so expects 0; the fill is then still 6 px wide, its minimum here, not 0.
    const double expected = beyond > 1 ? 1.0 : 0.0;
    EXPECT_EQ(value->currentValue().toDouble(), expected) << beyond;
    EXPECT_EQ(bar->fillWidth(), std::max(6.0, 200 * expected)) << beyond;
  }
}

TEST(GlassProgressTest, UnderReduceMotionTheFillJumps) {
  testing::Stage stage(QSize(220, 30));
  UiEnv::setReduceMotionOverride(&stage.root(), true);
  GlassProgress* bar = barOn(stage, 0.2);
  stage.show();
  bar->setValue(0.6);
  // 0.6 of 200 px, with no frame in between.
  EXPECT_EQ(bar->fillWidth(), 120);
  EXPECT_FALSE(bar->moving());
  EXPECT_EQ(stage.clock().frameSubscribers(), 0);
}

TEST(GlassProgressTest, OtherwiseTheFillSpringsOnTheClock) {
  testing::Stage stage(QSize(220, 30));
  UiEnv::setReduceMotionOverride(&stage.root(), false);
  GlassProgress* bar = barOn(stage, 0.2);
  stage.show();
  bar->setValue(0.6);
  // setValue starts the spring but does not move the fill: it is still at 0.2 of 200 px, on its
  // way to 120.
  EXPECT_EQ(bar->fillWidth(), 40);
  EXPECT_TRUE(bar->moving());
  stage.clock().advance(0.2);
  EXPECT_GT(bar->fillWidth(), 40);
  EXPECT_LT(bar->fillWidth(), 120);
  // Two more seconds in frames of 1/30 s, enough for the spring to settle and drop its
  // subscription.
  for (int i = 0; i < 60; ++i) stage.clock().advance(1.0 / 30);
  EXPECT_NEAR(bar->fillWidth(), 120, 1e-9);
  EXPECT_FALSE(bar->moving());
  EXPECT_EQ(stage.clock().frameSubscribers(), 0);
}

TEST(GlassProgressScreenshotTest, TrackAndHalfFillInBothAppearances) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    testing::Stage stage(QSize(220, 30), match, Tone{dark ? 0x202020u : 0xFFFFFFu, 1});
    GlassProgress* bar = barOn(stage, 0.5);
    bar->setGeometry(10, 10, 200, 10);  // a taller bar, so probes miss the stroke
    stage.show();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, dark ? "glass-progress-dark" : "glass-progress-light");
    const Accent accent = Accent::standard();
    const QColor track = over(colorOf(Surface::control().resolve(match)), stage.background());
    // Half of 200 px puts the fill at x 10 to 110. This probe, at 180, is well inside the bare
    // track.
    EXPECT_TRUE(pixelNear(image, QPoint(10 + 170, 15), track, 3)) << dark;
    // The fill covers the left half: accent between its stops in the middle row.
    const QColor top = colorOf(accent.top.resolve(match));
    const QColor bottom = colorOf(accent.bottom.resolve(match));
    for (int x : {10 + 20, 10 + 90}) {
      // The accent runs from its top colour to its bottom one, so the middle row should be near
      // their average; the tolerance of 20 allows for the exact row sampled.
      const QColor mid = image.pixelColor(x, 15);
      EXPECT_NEAR(mid.red(), (top.red() + bottom.red()) / 2.0, 20) << x;
      EXPECT_NEAR(mid.blue(), (top.blue() + bottom.blue()) / 2.0, 20) << x;
    }
    // 10 px past the fill's end, at x 120, the accent must be gone.
    EXPECT_FALSE(pixelNear(image, QPoint(10 + 110, 15), colorOf(accent.top.resolve(match)), 30));
  }
}

}  // namespace
}  // namespace crandle::ui
