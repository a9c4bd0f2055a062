/*
 * Moves small grey tiles on a test stage and checks the values and pixels that the motion helpers
 * leave behind. A helper such as arrive, hoverLift or a Bump acts on a tile, and the tests read
 * the outcome from the effect that motionEffectOf returns for that tile. Time passes by stepping
 * the stage's clock by hand, so a test can look at a moment in the middle of a motion. Settings on
 * the stage's root, reduced motion and offscreen, have to be in place before the helper runs.
 * Where painting matters, the tests read pixels from a render or from a grab of the real screen.
 */
#include "CrandleUI/view_motions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPainterPath>
#include <QScreen>

#include "CrandleUI/motion_effect.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::pixelNear;

// A plain grey widget to move.
class Tile final : public QWidget {
 public:
  // The tile covers x 20 to 79 and y 20 to 59 of its parent, so the tests probe (50, 40) for its
  // middle and (10, 10) for the ground beside it. The parent owns it, which is why no test deletes
  // one.
  explicit Tile(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(100, 100, 100));
    setPalette(palette);
    setGeometry(20, 20, 60, 40);
  }
};

class ViewMotionsTest : public ::testing::Test {
 protected:
  // Reduced motion is overridden to off at the start; a test that needs it on sets the override
  // again itself.
  ViewMotionsTest() : stage_(QSize(120, 100)) {
    UiEnv::setReduceMotionOverride(&stage_.root(), false);
  }

  // The stage shown and painted on the screen, as the window system gets it (the widgets'
  // backing store, not a render of them).
  QImage onScreen() {
    stage_.show();
    // repaint() paints at once rather than on the next event loop pass, so the grab below finds
    // the current state.
    stage_.root().repaint();
    return stage_.root()
        .screen()
        ->grabWindow(stage_.root().winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
  }

  // Steps whole frames until their sum reaches `seconds`, so the clock may run up to a frame past
  // it. Use it for settled states, and step the clock directly where the exact time counts.
  void advance(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) stage_.clock().advance(1.0 / 60);
  }

  testing::Stage stage_;
};

TEST_F(ViewMotionsTest, AnItemArrivesAfterItsStaggerAndOnlyOnce) {
  auto* tile = new Tile(&stage_.root());
  arrive(tile, 3);
  MotionEffect* effect = motionEffectOf(tile);
  // The starting pose, clear and 8 pixels low, is set by arrive itself, before the stage is shown.
  EXPECT_EQ(effect->opacity(), 0);
  EXPECT_EQ(effect->offset(), QPointF(0, 8));
  stage_.show();
  // True as soon as the tile is shown, although its opacity is still 0: it tells that the arrival
  // was used up, not that it has finished.
  EXPECT_TRUE(hasArrived(tile));
  stage_.clock().advance(0.08);
  EXPECT_EQ(effect->opacity(), 0);  // still waiting its 0.09 s
  advance(0.5);
  EXPECT_DOUBLE_EQ(effect->opacity(), 1);
  EXPECT_EQ(effect->offset(), QPointF(0, 0));

  // A second arrive on the same tile must not reset it to the clear pose: it is opaque on showing,
  // without a clock step.
  tile->hide();
  arrive(tile, 0);
  tile->show();
  EXPECT_DOUBLE_EQ(effect->opacity(), 1);
}

TEST_F(ViewMotionsTest, OffscreenAnItemShowsAtOnce) {
  UiEnv::setOffscreen(&stage_.root(), true);
  auto* tile = new Tile(&stage_.root());
  arrive(tile, 5);
  stage_.show();
  // No clock step comes before this, so both the wait for place 5 and the fade itself must have
  // been skipped.
  EXPECT_EQ(motionEffectOf(tile)->opacity(), 1);
  EXPECT_EQ(motionEffectOf(tile)->offset(), QPointF(0, 0));
  EXPECT_TRUE(pixelNear(testing::render(stage_.root()), QPoint(50, 40), QColor(100, 100, 100)));
}

TEST_F(ViewMotionsTest, UnderReduceMotionAnItemFadesInPlaceWithoutDelay) {
  UiEnv::setReduceMotionOverride(&stage_.root(), true);
  auto* tile = new Tile(&stage_.root());
  arrive(tile, 6);
  stage_.show();
  EXPECT_EQ(motionEffectOf(tile)->offset(), QPointF(0, 0));
  // Place 3 waited 0.09 s with full motion, but here place 6 is already past 0.2 after 0.075 s.
  // The next step brings the total to 0.155 s, by which the fade is complete.
  stage_.clock().advance(0.075);
  EXPECT_GT(motionEffectOf(tile)->opacity(), 0.2);
  stage_.clock().advance(0.08);
  EXPECT_DOUBLE_EQ(motionEffectOf(tile)->opacity(), 1);
}

TEST_F(ViewMotionsTest, ABumpSwellsToItsPeakOnlyWhenTheTriggerChanges) {
  auto* tile = new Tile(&stage_.root());
  Bump<int> bump(tile, 0, 1.2);
  stage_.show();
  // The bump was built with trigger 0, so setting 0 again is no change.
  bump.setTrigger(0);
  EXPECT_FALSE(bump.isBumping());
  bump.setTrigger(1);
  stage_.clock().advance(0.1);
  EXPECT_NEAR(motionEffectOf(tile)->scale(), 1.2, 0.03);
  // This makes 0.36 s since the trigger changed, enough for the swell to go up and return to
  // exactly 1.
  stage_.clock().advance(0.26);
  EXPECT_FALSE(bump.isBumping());
  EXPECT_DOUBLE_EQ(motionEffectOf(tile)->scale(), 1);

  UiEnv::setReduceMotionOverride(&stage_.root(), true);
  bump.setTrigger(2);
  EXPECT_FALSE(bump.isBumping());
}

TEST_F(ViewMotionsTest, HoverLiftsOnlyWithMotion) {
  for (const bool reduce : {false, true}) {
    // A stage of its own per pass, black, so that the blended colours below can be worked out.
    testing::Stage stage(QSize(120, 100), AppearanceMatch::light, Tone{0x000000, 1});
    UiEnv::setReduceMotionOverride(&stage.root(), reduce);
    auto* tile = new Tile(&stage.root());
    hoverLift(tile, 10);
    stage.show();
    // The event is sent by hand, without a real pointer. The tile sits at (20, 20), so its local
    // point (5, 5) is (25, 25) in the stage.
    QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
    QApplication::sendEvent(tile, &enter);
    for (int i = 0; i < 15; ++i) stage.clock().advance(1.0 / 60);
    MotionEffect* effect = motionEffectOf(tile);
    EXPECT_DOUBLE_EQ(effect->scale(), reduce ? 1 : 1.02) << reduce;
    EXPECT_EQ(effect->shadows().size(), reduce ? 0u : 1u) << reduce;
    if (reduce) {
      const QImage image = testing::render(stage.root());
      testing::savePng(image, "hover-lift-reduced");
      // Grey under 5 % white: 100 + 0.05 × 155.
      EXPECT_TRUE(pixelNear(image, QPoint(50, 40), QColor(108, 108, 108)));
      EXPECT_TRUE(pixelNear(image, QPoint(10, 10), QColor(0, 0, 0)));  // no shadow
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    for (int i = 0; i < 15; ++i) stage.clock().advance(1.0 / 60);
    EXPECT_DOUBLE_EQ(effect->scale(), 1) << reduce;
    EXPECT_TRUE(effect->shadows().empty()) << reduce;
  }
}

TEST_F(ViewMotionsTest, AStillItemOnTheScreenDrawsTheMotionsInsideIt) {
  // Qt cannot draw an effect inside another one on the screen: the inner widget would go
  // missing with a warning. A still effect stands aside so that the inner one shows.
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg) warnings << message;
      });
  auto* outer = new Tile(&stage_.root());
  MotionEffect* still = motionEffectOf(outer);
  still->setOpacity(0.5);
  EXPECT_TRUE(still->isEnabled());
  still->setOpacity(1);
  EXPECT_FALSE(still->isEnabled());
  auto* inner = new QWidget(outer);
  inner->setAutoFillBackground(true);
  QPalette red;
  red.setColor(QPalette::Window, QColor(255, 0, 0));
  inner->setPalette(red);
  inner->setGeometry(10, 10, 20, 20);
  motionEffectOf(inner)->setOpacity(0.5);
  const QImage screen = onScreen();
  // The handler is put back before the expectations, and nothing above can return early and leave
  // it installed.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
  // The inner widget covers 30 to 49 both ways on the stage. Half red over grey 100 gives (255 +
  // 100) / 2 = 178 for red and (0 + 100) / 2 = 50 for the others.
  EXPECT_TRUE(pixelNear(screen, QPoint(40, 40), QColor(178, 50, 50), 3));
}

TEST_F(ViewMotionsTest, AShadowReachesPastTheWidgetAlikeOnEverySide) {
  // Qt asks how far an effect draws for a widget's frame in its parent: a shadow clipped there
  // ended at the widget's right and bottom edges.
  auto* tile = new Tile(&stage_.root());
  // The shadow's shape is in the widget's own coordinates, from (0, 0), while the bounds below are
  // asked for the frame at (20, 20).
  const QRectF own(QPointF(), QSizeF(tile->size()));
  QPainterPath shape;
  shape.addRect(own);
  motionEffectOf(tile)->setShadows({{shape, QColor(0, 0, 0), 6, QPointF(0, 0)}});
  EXPECT_EQ(motionEffectOf(tile)->boundingRectFor(QRectF(tile->geometry())),
            QRectF(tile->geometry()).adjusted(-7, -7, 7, 7));
  const QImage screen = onScreen();
  const QRect frame = tile->geometry();
  const QColor left = screen.pixelColor(frame.left() - 3, frame.center().y());
  const QColor top = screen.pixelColor(frame.center().x(), frame.top() - 3);
  // The point (2, 2) lies beyond the shadow's reach, which ends 7 pixels outside the tile, at 13.
  const QColor background = screen.pixelColor(2, 2);
  // Without this check the two comparisons below would also pass with no shadow drawn at all.
  EXPECT_LT(left.lightness(), background.lightness() - 20);
  EXPECT_TRUE(pixelNear(screen, QPoint(frame.right() + 3, frame.center().y()), left, 3));
  EXPECT_TRUE(pixelNear(screen, QPoint(frame.center().x(), frame.bottom() + 3), top, 3));
}

TEST_F(ViewMotionsTest, GrowthFliesAPictureUnlessMotionIsReduced) {
  auto* source = new Tile(&stage_.root());
  auto* target = new Tile(&stage_.root());
  target->setGeometry(0, 0, 120, 100);
  stage_.show();
  // Counts the visible direct children of the root other than the two tiles, which is where the
  // flying picture turns up. isVisible() needs the stage to be shown first.
  const auto flying = [&] {
    int shown = 0;
    for (const QWidget* child : stage_.root().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      shown += child->isVisible() && child != source && child != target;
    return shown;
  };
  ASSERT_TRUE(grows(source, target));
  EXPECT_EQ(flying(), 1);
  advance(1.5);
  EXPECT_EQ(flying(), 0);

  UiEnv::setReduceMotionOverride(&stage_.root(), true);
  EXPECT_FALSE(grows(source, target));
}

}  // namespace
}  // namespace crandle::ui
