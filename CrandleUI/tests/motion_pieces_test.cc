/*
 * Drives small animated widgets through a clock that the tests move by hand, and checks both their
 * own state and the pixels they leave. Each widget is a child of a stage's root, which owns it and
 * hands down the settings for offscreen drawing, reduced motion and accent. The usual order is to
 * set what has to hold from the start, build the widget, show the stage, advance the clock and
 * then look. Where a loop has to run first, the test waits for it before it advances the clock.
 */
#include "CrandleUI/motion_pieces.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// The helpers below compare with this exactly, so they fit only a stage with a pure white ground;
// one step off in a channel counts as drawn.
const QColor kWhite(255, 255, 255);

// Whether any pixel of row `y` differs from the background.
bool rowDrawn(const QImage& image, int y) {
  for (int x = 0; x < image.width(); ++x)
    if (image.pixelColor(x, y) != kWhite) return true;
  return false;
}

bool blank(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    if (rowDrawn(image, y)) return false;
  return true;
}

class MotionPiecesTest : public ::testing::Test {
 protected:
  MotionPiecesTest() : stage_(QSize(120, 60)) {
    // Pinned so that motion plays by default here; tests of the reduced form turn it to true
    // themselves.
    UiEnv::setReduceMotionOverride(&stage_.root(), false);
  }

  QColor accentTop() const { return colorOf(Accent::standard().top.light); }

  testing::Stage stage_;
};

TEST_F(MotionPiecesTest, OffscreenFormsAreStill) {
  UiEnv::setOffscreen(&stage_.root(), true);
  auto* dot = new PulseDot(8, &stage_.root());
  dot->move(4, 4);
  auto* glyph = new PulseGlyph("checkmark", 20, Ink::primary(), &stage_.root());
  glyph->move(20, 4);
  auto* check = new CheckDraw(30, &stage_.root());
  check->move(60, 4);
  auto* shimmer = new Shimmer<int>(0, &stage_.root());
  shimmer->setGeometry(0, 40, 120, 20);
  stage_.show();
  // From 0 to 1 is a change, which would start a sweep were the stage not offscreen.
  shimmer->setTrigger(1);
  stage_.clock().advance(0.2);
  EXPECT_FALSE(dot->layer()->isVisible());
  EXPECT_FALSE(glyph->layer()->isLooping());
  // No play is counted, yet the finished disc is in the picture below.
  EXPECT_EQ(check->plays(), 0);
  EXPECT_EQ(shimmer->sweeps(), 0);

  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "motion-pieces-offscreen");
  EXPECT_TRUE(pixelNear(image, QPoint(8, 8), accentTop()));  // a plain accent circle
  // One drawn pixel in the 28 by 28 square is enough, whatever the symbol's shape.
  bool symbolDrawn = false;
  for (int y = 4; y < 32; ++y)
    for (int x = 20; x < 48; ++x) symbolDrawn = symbolDrawn || image.pixelColor(x, y) != kWhite;
  EXPECT_TRUE(symbolDrawn);
  EXPECT_TRUE(pixelNear(image, QPoint(75, 5), accentTop(), 12));        // the disc's top
  for (int y = 40; y < 60; ++y) EXPECT_FALSE(rowDrawn(image, y)) << y;  // no shimmer
}

TEST_F(MotionPiecesTest, APulseDotHalfwayThroughItsFadeIsPartlyTransparent) {
  auto* dot = new PulseDot(20, &stage_.root());
  dot->move(10, 10);
  stage_.show();
  // The loop may start only after events have run, so it is awaited before the 0.45 s are added.
  ASSERT_TRUE(testing::waitFor([&] { return dot->layer()->isLooping(); }));
  stage_.clock().advance(0.45);
  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "pulse-dot-halfway");
  const QColor centre = image.pixelColor(20, 20);
  const QColor accent = accentTop();
  // Drawn over white at an opacity between 0.35 and 1: between the accent and white.
  for (auto channel : {&QColor::red, &QColor::green, &QColor::blue}) {
    const int a = (accent.*channel)(), c = (centre.*channel)();
    EXPECT_GT(std::abs(c - a), 2);
    // The accent at opacity p over white differs from the plain accent by (1 - p) * (255 - a), so
    // by at most 0.65 of the way to white. For a = 55 that is 130, plus 2 for rounding.
    EXPECT_LT(std::abs(c - a), std::abs(255 - a) * 0.65 + 2);
  }
}

TEST_F(MotionPiecesTest, AnUnknownSymbolDrawsNothing) {
  auto* glyph = new PulseGlyph("no.such.symbol", 20, Ink::primary(), &stage_.root());
  glyph->move(10, 10);
  stage_.show();
  stage_.clock().advance(0.3);
  EXPECT_TRUE(blank(testing::render(stage_.root())));
}

TEST_F(MotionPiecesTest, FlowDashesLoopOnlyWithARateAndKeepARunningLoop) {
  auto* dashes = new FlowDashes({0, 0.5}, {1, 0.5}, Ink::primary(), 0, 2, &stage_.root());
  dashes->setGeometry(0, 0, 120, 60);
  stage_.show();
  EXPECT_FALSE(dashes->layer()->loop().has_value());
  dashes->setCyclesPerSecond(1);
  ASSERT_TRUE(dashes->layer()->loop().has_value());
  // The duration is one over the rate: 1 s here, 0.5 s at two cycles per second. A rate of 0 has
  // no loop at all.
  EXPECT_DOUBLE_EQ(dashes->layer()->loop()->duration, 1);
  EXPECT_DOUBLE_EQ(dashes->layer()->loop()->to, -14);
  ASSERT_TRUE(testing::waitFor([&] { return dashes->layer()->isLooping(); }));
  stage_.clock().advance(0.25);
  const double value = dashes->layer()->loopValue();
  dashes->setCyclesPerSecond(1);
  EXPECT_DOUBLE_EQ(dashes->layer()->loopValue(), value);  // not restarted
  // A different rate replaces the loop, which starts from 0 again and drops the quarter second
  // already run.
  dashes->setCyclesPerSecond(2);
  EXPECT_DOUBLE_EQ(dashes->layer()->loop()->duration, 0.5);
  EXPECT_DOUBLE_EQ(dashes->layer()->loopValue(), 0);
  dashes->setCyclesPerSecond(0);
  EXPECT_FALSE(dashes->layer()->loop().has_value());
}

TEST_F(MotionPiecesTest, AHorizontalFlowRunsThroughTheMiddleInBothForms) {
  for (const bool offscreen : {false, true}) {
    testing::Stage stage(QSize(120, 60));
    UiEnv::setOffscreen(&stage.root(), offscreen);
    auto* dashes = new FlowDashes({0, 0.5}, {1, 0.5}, Ink::primary(), 1, 2, &stage.root());
    dashes->setGeometry(0, 0, 120, 60);
    stage.show();
    stage.clock().advance(0.3);
    const QImage image = testing::render(stage.root());
    testing::savePng(image, offscreen ? "flow-dashes-still" : "flow-dashes");
    // The ends are fractions of the widget's size: 0.5 of 60 puts the line at y = 30, the border
    // between rows 29 and 30, so either may carry it.
    EXPECT_EQ(dashes->line(), QLineF(0, 30, 120, 30));
    EXPECT_TRUE(rowDrawn(image, 30) || rowDrawn(image, 29)) << offscreen;
    EXPECT_FALSE(rowDrawn(image, 26)) << offscreen;
    EXPECT_FALSE(rowDrawn(image, 34)) << offscreen;
  }
}

TEST_F(MotionPiecesTest, TheCheckPathAndItsLineWidth) {
  const QPainterPath path = CheckDrawView::checkPath(QRectF(0, 0, 100, 100));
  ASSERT_EQ(path.elementCount(), 3);
  // Down by 15 over 15, then up by 28 over 28: both strokes run at 45 degrees.
  EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(29, 48));
  EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(44, 63));
  EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(72, 35));
  EXPECT_DOUBLE_EQ(CheckDrawView::lineWidth(100), 10);
  // Not a plain tenth of the size, which would give 1 here.
  EXPECT_DOUBLE_EQ(CheckDrawView::lineWidth(10), 1.5);
}

TEST_F(MotionPiecesTest, TheCheckDrawsItselfOnceAndFollowsNewColoursWithoutPlayingAgain) {
  auto* check = new CheckDraw(40, &stage_.root());
  check->move(10, 10);
  stage_.show();
  EXPECT_TRUE(blank(testing::render(stage_.root())));  // nothing before it plays
  // A step of no length still ticks the clock, and that first tick starts the play.
  stage_.clock().advance(0);
  EXPECT_EQ(check->plays(), 1);
  EXPECT_TRUE(check->isDrawn());  // the finished state is set at once
  EXPECT_TRUE(check->moving());
  stage_.clock().advance(0.1);
  testing::savePng(testing::render(stage_.root()), "check-draw-drawing");
  stage_.clock().advance(2);
  EXPECT_FALSE(check->moving());
  QImage image = testing::render(stage_.root());
  testing::savePng(image, "check-draw-done");
  // The disc spans x 10 to 49, so x 30 is its middle and row 11 its second from the top.
  EXPECT_TRUE(pixelNear(image, QPoint(30, 11), accentTop(), 12));

  const Accent other(AccentPair::orvane);
  UiEnv::setAccent(&stage_.root(), other);
  image = testing::render(stage_.root());
  EXPECT_TRUE(pixelNear(image, QPoint(30, 11), colorOf(other.top.light), 12));
  stage_.clock().advance(1);
  EXPECT_EQ(check->plays(), 1);
  EXPECT_FALSE(check->moving());
}

TEST_F(MotionPiecesTest, ACheckDrawViewShowsOnlyAfterPlayAndTakesColoursHandedIn) {
  const QColor red(200, 30, 30), blue(30, 30, 200), white(255, 255, 255);
  auto* view = new CheckDrawView(red, red, white, false, &stage_.root());
  view->setGeometry(10, 10, 40, 40);
  // Unlike CheckDraw, this view stays empty while time passes, until play() is called.
  stage_.show();
  stage_.clock().advance(1);
  EXPECT_EQ(view->plays(), 0);
  EXPECT_FALSE(view->isDrawn());
  EXPECT_TRUE(blank(testing::render(stage_.root())));

  view->play();
  EXPECT_TRUE(view->isDrawn());
  stage_.clock().advance(2);
  EXPECT_TRUE(pixelNear(testing::render(stage_.root()), QPoint(30, 12), red, 12));
  view->setColors(blue, blue, white);
  EXPECT_TRUE(pixelNear(testing::render(stage_.root()), QPoint(30, 12), blue, 12));
  EXPECT_EQ(view->plays(), 1);
  EXPECT_FALSE(view->moving());
}

TEST_F(MotionPiecesTest, UnderReduceMotionTheCheckOnlyFadesIn) {
  UiEnv::setReduceMotionOverride(&stage_.root(), true);
  auto* check = new CheckDraw(40, &stage_.root());
  stage_.show();
  stage_.clock().advance(0);
  EXPECT_TRUE(check->moving());
  // The fade is over within 0.15 s.
  stage_.clock().advance(0.15);
  EXPECT_FALSE(check->moving());
}

TEST_F(MotionPiecesTest, AShimmerSweepsOncePerChangeAndNeverUnderReduceMotion) {
  auto* shimmer = new Shimmer<std::string>("12 items", &stage_.root());
  shimmer->setGeometry(0, 0, 120, 60);
  stage_.show();
  // The same text as at construction is no change.
  shimmer->setTrigger("12 items");
  EXPECT_EQ(shimmer->sweeps(), 0);
  EXPECT_TRUE(blank(testing::render(stage_.root())));
  shimmer->setTrigger("13 items");
  EXPECT_EQ(shimmer->sweeps(), 1);
  stage_.clock().advance(0.22);
  EXPECT_TRUE(shimmer->isSweeping());
  // 0.52 s after the trigger, the sweep that still ran at 0.22 s is over.
  stage_.clock().advance(0.3);
  EXPECT_FALSE(shimmer->isSweeping());
  shimmer->setTrigger("13 items");
  EXPECT_EQ(shimmer->sweeps(), 1);

  UiEnv::setReduceMotionOverride(&stage_.root(), true);
  shimmer->setTrigger("14 items");
  EXPECT_EQ(shimmer->sweeps(), 1);
  EXPECT_FALSE(shimmer->isSweeping());
}

}  // namespace
}  // namespace crandle::ui
