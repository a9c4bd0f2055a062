/*
 * Renders StateSymbol and TurningRing on a Stage and judges them by single pixels and by what
 * their parts report. The tests parent the widgets to the stage's root, show the stage, and move
 * its clock by hand, so that a change can be looked at halfway or after its end. Where reduced
 * motion or offscreen drawing is overridden, it is set on the root before the symbol is made. The
 * rings take reduced motion as a constructor argument instead.
 */
#include "CrandleUI/state_symbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/turning_ring.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// Both a transparent pixel and a pure white one count as empty, so the answer does not depend on
// which of them the stage leaves where nothing was painted.
bool drawn(const QImage& image, int x, int y) {
  return image.pixelColor(x, y).alpha() > 0 && image.pixelColor(x, y) != QColor(Qt::white);
}

// The rows that hold a pixel lighter than mid grey within `radius` of `centre`: the count's
// digits on the dark disc.
int lightRows(const QImage& image, QPoint centre, int radius) {
  // A row adds at most one, since the break ends its scan at the first light pixel. The result
  // therefore measures the height of the digits and not the amount of their ink.
  int rows = 0;
  for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
    for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
      if (std::hypot(x - centre.x(), y - centre.y()) <= radius &&
          image.pixelColor(x, y).red() > 140) {
        ++rows;
        break;
      }
  return rows;
}

class StateSymbolTest : public ::testing::Test {
 protected:
  StateSymbolTest() : stage_(QSize(80, 80)) {
    UiEnv::setReduceMotionOverride(&stage_.root(), false);
  }

  StateSymbol* badge(StateFace face, double size = 40, double turnsFor = 8) {
    // At (10, 10) a symbol of size 40 has its centre at (30, 30) and one of size 60 at (40, 40).
    // The points sampled in the tests rely on this.
    auto* symbol = new StateSymbol(face, size, turnsFor, &stage_.root());
    symbol->move(10, 10);
    return symbol;
  }

  testing::Stage stage_;
};

TEST_F(StateSymbolTest, ACountIsDrawnAtHalfOrTwoFifthsOfTheSize) {
  auto* symbol = badge(StateFace::found(7));
  stage_.show();
  const QImage seven = testing::render(stage_.root());
  testing::savePng(seven, "state-symbol-found-7");
  EXPECT_TRUE(pixelNear(seven, QPoint(30, 13), colorOf(Ink::primary().light), 12));
  // The radius of 15 stays well inside the disc's 20, so the light surroundings of the disc are
  // not counted as digits.
  const int sevenRows = lightRows(seven, QPoint(30, 30), 15);

  symbol->setFace(StateFace::found(12));
  stage_.clock().advance(0.5);
  const QImage twelve = testing::render(stage_.root());
  testing::savePng(twelve, "state-symbol-found-12");
  const int twelveRows = lightRows(twelve, QPoint(30, 30), 15);
  // Digit height follows the text size: 20 px for one digit, 16 px for two.
  EXPECT_GT(sevenRows, 10);
  // The ratio cancels the font's own digit shape: 16 / 20 = 0.8. The tolerance is there because
  // heights are whole rows; 14 and 11 rows, for example, would give 0.79.
  EXPECT_NEAR(double(twelveRows) / sevenRows, 0.8, 0.1);
}

TEST_F(StateSymbolTest, OffscreenWorkingIsAStillRingOfTenDashes) {
  UiEnv::setOffscreen(&stage_.root(), true);
  auto* symbol = badge(StateFace::working(), 60);
  stage_.show();
  // There is no ring object to turn here, yet the picture below must still show the dashes.
  EXPECT_EQ(symbol->ring(), nullptr);
  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "state-symbol-working-still");
  // Walk the ring's middle line and count the runs of ink.
  const double line = ringWidth(60), radius = (60 - line) / 2;
  const QPointF centre(40, 40);
  int runs = 0;
  bool inside = false, first = false;
  // Each step is a quarter of a degree. The circle is shorter than 2π · 30, about 188 px, so 1440
  // steps visit a pixel several times and cannot jump over a gap.
  for (int step = 0; step < 1440; ++step) {
    const double angle = 2 * std::numbers::pi * step / 1440;
    const QPoint at = (centre + radius * QPointF(std::cos(angle), std::sin(angle))).toPoint();
    const bool ink = image.pixelColor(at).alpha() > 0 && image.pixelColor(at).red() < 200;
    if (step == 0) first = ink;
    if (ink && !inside) ++runs;
    inside = ink;
  }
  // Such a dash is counted at step 0 and again when the walk comes back into it, so ten dashes
  // give 11 before this line.
  if (first && inside) --runs;  // a dash across the starting angle
  EXPECT_EQ(runs, 10);
}

TEST_F(StateSymbolTest, OffscreenDoneIsTheFinishedCheck) {
  UiEnv::setOffscreen(&stage_.root(), true);
  auto* symbol = badge(StateFace::working());
  stage_.show();
  symbol->setFace(StateFace::done());
  stage_.clock().advance(0.5);
  EXPECT_EQ(symbol->check(), nullptr);
  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "state-symbol-done-still");
  // The symbol covers rows 10 to 49. These two points lie one row inside its top and bottom, where
  // the gradient is near its end colours but not exactly on them, hence the tolerance of 16.
  EXPECT_TRUE(pixelNear(image, QPoint(30, 11), colorOf(Accent::standard().top.light), 16));
  EXPECT_TRUE(pixelNear(image, QPoint(30, 48), colorOf(Accent::standard().bottom.light), 16));
}

TEST_F(StateSymbolTest, OnlyBecomingDoneOnScreenDrawsTheCheck) {
  // Both symbols lie on the same spot, which does no harm because this test reads their state and
  // no pixels.
  auto* madeDone = badge(StateFace::done());
  auto* working = badge(StateFace::working());
  stage_.show();
  EXPECT_FALSE(madeDone->drawDone());
  EXPECT_EQ(madeDone->check(), nullptr);

  working->setFace(StateFace::done());
  ASSERT_NE(working->check(), nullptr);
  EXPECT_EQ(working->ring(), nullptr);
  stage_.clock().advance(0.01);
  EXPECT_EQ(working->check()->plays(), 1);
  // Setting the same face again must not restart the check, so the count is still 1 a whole second
  // later.
  working->setFace(StateFace::done());
  stage_.clock().advance(1);
  EXPECT_EQ(working->check()->plays(), 1);

  // Leaving the done face drops the check, so a pointer taken from check() must not be kept across
  // setFace.
  working->setFace(StateFace::off());
  EXPECT_FALSE(working->drawDone());
  EXPECT_EQ(working->check(), nullptr);
}

TEST_F(StateSymbolTest, TheWorkingRingTurnsUnlessMotionIsReduced) {
  for (const bool reduce : {false, true}) {
    testing::Stage stage(QSize(60, 60));
    UiEnv::setReduceMotionOverride(&stage.root(), reduce);
    auto* symbol = new StateSymbol(StateFace::working(), 24, 8, &stage.root());
    stage.show();
    ASSERT_NE(symbol->ring(), nullptr);
    // The ring exists in both passes and only its turning differs. With reduced motion the wait
    // has to run its full 0.3 s and return false.
    EXPECT_EQ(testing::waitFor([&] { return symbol->ring()->layer()->isLooping(); }, 0.3), !reduce)
        << reduce;
  }
}

TEST_F(StateSymbolTest, UnderReduceMotionAChangeIsAShortFade) {
  UiEnv::setReduceMotionOverride(&stage_.root(), true);
  auto* symbol = badge(StateFace::off());
  stage_.show();
  symbol->setFace(StateFace::found(3));
  const QColor primary = colorOf(Ink::primary().light);
  // The two steps add up to 0.151 s. The change must still be running at 0.075 s and be over at
  // 0.151 s, which pins the fade's length between them.
  stage_.clock().advance(0.075);
  EXPECT_TRUE(symbol->isChanging());
  EXPECT_FALSE(pixelNear(testing::render(stage_.root()), QPoint(30, 13), primary, 12));
  stage_.clock().advance(0.076);
  EXPECT_FALSE(symbol->isChanging());
  EXPECT_TRUE(pixelNear(testing::render(stage_.root()), QPoint(30, 13), primary, 12));
}

class TurningRingTest : public ::testing::Test {
 protected:
  TurningRingTest() : stage_(QSize(40, 20)) {}

  testing::Stage stage_;
};

TEST_F(TurningRingTest, TheCircleIsAsHighAsTheViewLessTheLineAndCentredAcross) {
  // The ring is made with reduced motion so that it stands still and the measured edges do not
  // depend on the moment of rendering.
  auto* ring = new TurningRing(Ink::primary(), 2, 8, true, &stage_.root());
  ring->resize(40, 20);
  stage_.show();
  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "turning-ring-40x20");
  // The bounds start inverted, so the first inked pixel sets all four. If nothing is drawn they
  // keep these values and the checks below fail.
  int left = 40, right = -1, top = 20, bottom = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if (drawn(image, x, y) && image.pixelColor(x, y).red() < 160) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // The circle's middle line spans 11..29 across and 1..19 down; its ink reaches a line's
  // half further.
  EXPECT_NEAR(left, 10, 1);
  // Ink from 10 to 30 fills the pixel columns 10 to 29, so the last one is 29; in the same way the
  // last row is 19.
  EXPECT_NEAR(right, 29, 1);
  EXPECT_NEAR(top, 0, 1);
  EXPECT_NEAR(bottom, 19, 1);
}

TEST_F(TurningRingTest, MadeUnderReduceMotionItCountsItsTimeFromItsFirstTurn) {
  auto* ring = new TurningRing(Ink::primary(), 2, 3, true, &stage_.root());
  ring->resize(20, 20);
  stage_.show();
  // Five seconds are more than the ring's limit of 3. Had its time run since it was made, it would
  // have expired before it was allowed to turn.
  stage_.clock().advance(5);
  EXPECT_FALSE(ring->layer()->isLooping());
  ring->setReduceMotion(false);
  ASSERT_TRUE(testing::waitFor([&] { return ring->layer()->isLooping(); }));
  // 2.9 s is just inside the limit of 3, and the next step brings it to 3.1, just past it.
  stage_.clock().advance(2.9);
  EXPECT_TRUE(ring->layer()->isLooping());
  stage_.clock().advance(0.2);
  EXPECT_FALSE(ring->layer()->isLooping());
  EXPECT_TRUE(ring->layer()->expired());
}

TEST_F(TurningRingTest, AfterItsTimeItStandsStill) {
  auto* ring = new TurningRing(Ink::primary(), 2, 3, false, &stage_.root());
  ring->resize(20, 20);
  stage_.show();
  ASSERT_TRUE(testing::waitFor([&] { return ring->layer()->isLooping(); }));
  stage_.clock().advance(1.2);
  // Half a turn in 1.2 s makes 2.4 s for a whole one; the value falls as the ring turns.
  EXPECT_NEAR(ring->layer()->loopValue(), -std::numbers::pi, 1e-9);  // half a turn
  stage_.clock().advance(1.9);
  EXPECT_FALSE(ring->layer()->isLooping());
  const QImage stopped = testing::render(stage_.root());
  // 1.3 s is not a whole turn, so a ring that still moved would stand at another angle in the
  // second picture.
  stage_.clock().advance(1.3);
  EXPECT_EQ(testing::render(stage_.root()), stopped);
  EXPECT_FALSE(ring->layer()->isLooping());
}

}  // namespace
}  // namespace crandle::ui
