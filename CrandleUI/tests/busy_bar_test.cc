/*
 * The busy bar has two faces, and the tests build one or the other by passing a fraction or
 * leaving it out: a glass progress titled by the sentence, or dashes that flow along a line. The
 * accessor of the absent piece returns null, as does the Stop button's when no action is given.
 * Drawing is checked by scanning rendered pixels, motion by asking the dash layer whether it
 * loops.
 */
#include "CrandleUI/busy_bar.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "CrandleUI/glass_progress.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;

// The width is fixed at 300 while the height comes from the bar's own size hint. The root owns the
// bar, so tests keep only a plain pointer.
BusyBar* barOn(testing::Stage& stage, const QString& sentence, std::optional<double> value,
               std::optional<std::function<void()>> stop) {
  auto* bar = new BusyBar(sentence, value, std::move(stop), &stage.root());
  bar->setGeometry(10, 10, 300, bar->sizeHint().height());
  return bar;
}

// Whether the accessible tree below `access` holds an element for `widget`.
bool reaches(QAccessibleInterface* access, const QWidget* widget) {
  // The search goes depth first and stops at the first match. A null child is passed over, so a
  // gap in the tree does not end it.
  if (access->object() == widget) return true;
  for (int i = 0; i < access->childCount(); ++i)
    if (QAccessibleInterface* child = access->child(i); child && reaches(child, widget))
      return true;
  return false;
}

TEST(BusyBarTest, WithoutAFractionTheDashesFlowAlongAHiddenCapsule) {
  testing::Stage stage(QSize(320, 60));
  UiEnv::setReduceMotionOverride(&stage.root(), false);
  BusyBar* bar = barOn(stage, "Reading the startup list", std::nullopt, std::nullopt);
  stage.show();
  EXPECT_EQ(bar->progress(), nullptr);
  EXPECT_EQ(bar->stopButton(), nullptr);
  ASSERT_NE(bar->dashes(), nullptr);
  EXPECT_EQ(bar->dashes()->height(), 6);
  EXPECT_EQ(bar->dashes()->width(), 300);
  const QLineF line = bar->dashes()->line();
  EXPECT_EQ(line.p1(), QPointF(0, 3));
  EXPECT_EQ(line.p2(), QPointF(300, 3));
  // The loop need not be running when show() returns, so the test waits for it.
  ASSERT_TRUE(testing::waitFor([&] { return bar->dashes()->layer()->isLooping(); }));
  EXPECT_GE(bar->height(), BusyBar::kMinimumHeight);
  EXPECT_FALSE(reaches(QAccessible::queryAccessibleInterface(bar), bar->dashes()));

  const QImage image = testing::render(stage.root());
  testing::savePng(image, "busy-bar-flowing");
  bool accentDrawn = false;
  // The dashes move, so no single pixel is sure to be covered. The scan takes the strip's middle
  // line, y 3 of 6, across all 300 columns, and one match is enough.
  const QPoint at = bar->dashes()->mapTo(&stage.root(), QPoint(0, 3));
  for (int x = at.x(); x < at.x() + 300; ++x)
    accentDrawn = accentDrawn || testing::pixelNear(image, QPoint(x, at.y()),
                                                    colorOf(Accent::standard().top.light), 6);
  EXPECT_TRUE(accentDrawn);

  // An accent set while the bar lives colours the dashes from the next paint on.
  const Accent other(AccentPair::tarvik);
  // The accent is set on the root and not on the bar, and the bar is not built again: the dashes
  // have to look the colour up when they paint.
  UiEnv::setAccent(&stage.root(), other);
  const QImage changed = testing::render(stage.root());
  bool otherDrawn = false;
  for (int x = at.x(); x < at.x() + 300; ++x)
    otherDrawn =
        otherDrawn || testing::pixelNear(changed, QPoint(x, at.y()), colorOf(other.top.light), 6);
  EXPECT_TRUE(otherDrawn);
}

TEST(BusyBarTest, OffscreenTheDashesStandStill) {
  testing::Stage stage(QSize(320, 60));
  UiEnv::setOffscreen(&stage.root(), true);
  BusyBar* bar = barOn(stage, "Reading", std::nullopt, std::nullopt);
  stage.show();
  // Half a second gives a loop that started late the time to show itself before the check.
  stage.clock().advance(0.5);
  EXPECT_FALSE(bar->dashes()->layer()->isLooping());
}

TEST(BusyBarTest, WithAFractionItShowsAGlassProgressTitledByTheSentence) {
  testing::Stage stage(QSize(320, 60));
  BusyBar* bar = barOn(stage, "Scanning", 0.4, std::nullopt);
  stage.show();
  EXPECT_EQ(bar->dashes(), nullptr);
  ASSERT_NE(bar->progress(), nullptr);
  EXPECT_EQ(bar->progress()->title(), "Scanning");
  EXPECT_EQ(bar->progress()->fraction(), 0.4);
  EXPECT_EQ(bar->progress()->height(), 6);
}

TEST(BusyBarTest, StopCallsItsActionOnceAClickAndChangesNothing) {
  testing::Stage stage(QSize(320, 60));
  int stops = 0;
  BusyBar* bar = barOn(stage, "Scanning", 0.4, [&] { ++stops; });
  stage.show();
  ASSERT_NE(bar->stopButton(), nullptr);
  EXPECT_EQ(bar->stopButton()->text(), "Stop");
  const QRect before = bar->progress()->geometry();
  QTest::mouseClick(bar->stopButton(), Qt::LeftButton, {}, bar->stopButton()->rect().center());
  EXPECT_EQ(stops, 1);
  // The bar does not disable the button or change its own state after a click, so a second click
  // calls the action again. Ending the work and removing the bar is left to its owner.
  QTest::mouseClick(bar->stopButton(), Qt::LeftButton, {}, bar->stopButton()->rect().center());
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(bar->progress()->geometry(), before);
  EXPECT_EQ(bar->progress()->fraction(), 0.4);
}

TEST(BusyBarTest, ALongSentenceStaysOnOneLineAndDoesNotWidenTheBar) {
  testing::Stage stage(QSize(320, 60));
  // 2000 wide letters are far more than 300 px can hold. The sentence must give way and not the
  // layout, so the minimum width stays within the bar, the height stays at one line and the Stop
  // button remains inside.
  BusyBar* bar = barOn(stage, QString(2000, QChar('w')), std::nullopt, [] {});
  stage.show();
  EXPECT_LE(bar->minimumSizeHint().width(), 300);
  EXPECT_EQ(bar->sizeHint().height(), BusyBar::kMinimumHeight);
  EXPECT_TRUE(bar->stopButton()->isVisible());
  EXPECT_LE(bar->stopButton()->geometry().right(), 300);
}

}  // namespace
}  // namespace crandle::ui
