/*
 * Checks how a panel is shown and dismissed: when it is ordered front or out, and which opacity
 * and scale each frame presents. PanelMotion drives a fake surface from a manual clock, so the
 * tests advance time and read what was last presented. A dismiss with motion leaves an order-out
 * waiting on the clock, and later shows, later dismisses and destruction must each cancel it. The
 * last test uses a clock that also moves between two readings.
 */
#include "CrandleUI/logic/panel_motion.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

class FakeSurface final : public PanelSurface {
 public:
  bool isVisible() const override { return visible; }
  void orderFront(bool makeKey) override {
    visible = true;
    ++fronts;
    // Stays set once a show has asked for key, and ordering out does not clear it.
    key = key || makeKey;
  }
  void orderOut() override {
    visible = false;
    ++outs;
  }
  void present(double o, double s, UnitPoint p) override {
    opacity = o;
    scale = s;
    pivot = p;
  }
  bool drawsMotion() const override { return draws; }

  bool draws = true;
  bool visible = false;
  bool key = false;
  int fronts = 0;
  int outs = 0;
  double opacity = 1;
  double scale = 1;
  UnitPoint pivot;
};

class PanelMotionTest : public ::testing::Test {
 protected:
  // Starts at 96 percent size, grows from the top centre and asks for key.
  void show(bool reduce = false) { motion_.show(0.96, UnitPoint::top(), true, reduce); }

  FakeSurface surface_;
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  // Declared last because it is built from the surface and the clock, which must exist before it
  // and outlive it.
  PanelMotion motion_{surface_, clock_};
};

TEST_F(PanelMotionTest, AShowFadesInQuicklyAndGrowsFromTheTopCentre) {
  show();
  EXPECT_TRUE(surface_.visible);
  EXPECT_TRUE(surface_.key);
  EXPECT_EQ(motion_.generation(), 1);
  EXPECT_EQ(motion_.phase(), PanelMotion::Phase::entering);
  EXPECT_EQ(motion_.fade(), Motion::quick);
  EXPECT_EQ(motion_.grow(), Motion::pop);
  // The starting state is presented by show itself, before the clock has moved, so the panel does
  // not flash up at full opacity.
  EXPECT_DOUBLE_EQ(surface_.opacity, 0);
  EXPECT_DOUBLE_EQ(surface_.scale, 0.96);
  EXPECT_EQ(surface_.pivot, (UnitPoint{0.5, 0}));
  clock_->advance(0.09);
  EXPECT_GT(surface_.opacity, 0);
  EXPECT_LT(surface_.opacity, 1);
  clock_->advance(2);
  EXPECT_DOUBLE_EQ(surface_.opacity, 1);
  EXPECT_DOUBLE_EQ(surface_.scale, 1);
  EXPECT_EQ(motion_.phase(), PanelMotion::Phase::shown);
  // At rest the motion gives up its frame callback, so an idle panel does no work on each frame.
  EXPECT_EQ(clock_->frameSubscribers(), 0);
}

// A window that cannot show the motion is never left waiting on it: in whole at once, out at
// once.
TEST_F(PanelMotionTest, WhereTheMotionCannotBeDrawnTheShowAndTheDismissAreImmediate) {
  surface_.draws = false;
  show();
  EXPECT_TRUE(surface_.visible);
  EXPECT_DOUBLE_EQ(surface_.opacity, 1);
  EXPECT_DOUBLE_EQ(surface_.scale, 1);
  EXPECT_FALSE(motion_.fade().has_value());
  EXPECT_FALSE(motion_.grow().has_value());
  EXPECT_EQ(motion_.phase(), PanelMotion::Phase::shown);
  EXPECT_EQ(clock_->frameSubscribers(), 0);
  motion_.dismiss(false);
  EXPECT_FALSE(surface_.visible);
  EXPECT_FALSE(motion_.orderOutPending());
  EXPECT_EQ(motion_.phase(), PanelMotion::Phase::hidden);
  // Shows that the immediate dismiss left nothing behind that would hold up the next show.
  show();
  EXPECT_TRUE(surface_.visible);
  EXPECT_DOUBLE_EQ(surface_.opacity, 1);
}

TEST_F(PanelMotionTest, UnderReduceMotionTheShowOnlyFadesForATenth) {
  show(true);
  EXPECT_FALSE(motion_.grow().has_value());
  ASSERT_TRUE(motion_.fade().has_value());
  EXPECT_DOUBLE_EQ(motion_.fade()->duration(), 0.1);
  EXPECT_EQ(motion_.fade()->timing.curve.kind, MotionCurve::Kind::easeOut);
  EXPECT_DOUBLE_EQ(surface_.scale, 1);
  // Exactly the length of the fade, with no extra frame needed to reach full opacity.
  clock_->advance(0.1);
  EXPECT_DOUBLE_EQ(surface_.opacity, 1);
}

TEST_F(PanelMotionTest, AShowOfAShownPanelRestartsNothing) {
  show();
  clock_->advance(0.1);
  const double opacity = motion_.opacity();
  show();  // still entering
  EXPECT_DOUBLE_EQ(motion_.opacity(), opacity);
  clock_->advance(2);
  show();
  EXPECT_EQ(motion_.phase(), PanelMotion::Phase::shown);
  EXPECT_EQ(clock_->frameSubscribers(), 0);
  // Every show orders the panel front and raises the generation, even when it starts no new
  // motion.
  EXPECT_EQ(surface_.fronts, 3);
  EXPECT_EQ(motion_.generation(), 3);
}

TEST_F(PanelMotionTest, ADismissWithReduceMotionOrOfAHiddenPanelOrdersOutAtOnce) {
  motion_.dismiss(false);  // hidden
  // The surface is ordered out even though the panel was never shown, and without a timer.
  EXPECT_EQ(surface_.outs, 1);
  EXPECT_EQ(clock_->pendingTimers(), 0);
  show();
  clock_->advance(1);
  motion_.dismiss(true);
  EXPECT_FALSE(surface_.visible);
  EXPECT_EQ(clock_->pendingTimers(), 0);
  EXPECT_EQ(motion_.phase(), PanelMotion::Phase::hidden);
}

TEST_F(PanelMotionTest, ADismissFadesOutAndOrdersOutAfterTheExitAndAStep) {
  show();
  clock_->advance(1);
  motion_.dismiss(false);
  EXPECT_EQ(motion_.phase(), PanelMotion::Phase::leaving);
  EXPECT_EQ(motion_.fade(), Motion::exit);
  clock_->advance(0.2);
  EXPECT_DOUBLE_EQ(surface_.opacity, 0);
  // The fade has ended at 0.2 s but the panel is still up; the order-out follows only by 0.22 s,
  // so the last, fully transparent frame comes before it.
  EXPECT_TRUE(surface_.visible);
  clock_->advance(0.02);
  EXPECT_FALSE(surface_.visible);
  EXPECT_EQ(motion_.phase(), PanelMotion::Phase::hidden);
  EXPECT_DOUBLE_EQ(motion_.opacity(), 1);  // a clean start for the next show
}

TEST_F(PanelMotionTest, AShowDuringTheFadeOutKeepsThePanelAndFadesBackFromWhereItWas) {
  show();
  clock_->advance(1);
  motion_.dismiss(false);
  clock_->advance(0.1);
  const double onScreen = motion_.opacity();
  // Makes sure that the fade-out had begun; at full opacity the comparison below would prove
  // nothing.
  ASSERT_LT(onScreen, 1);
  show();
  EXPECT_DOUBLE_EQ(surface_.opacity, onScreen);
  EXPECT_EQ(motion_.phase(), PanelMotion::Phase::entering);
  // Goes well past the 0.22 s at which the abandoned dismiss would have ordered the panel out.
  clock_->advance(0.5);
  EXPECT_TRUE(surface_.visible);
  EXPECT_EQ(surface_.outs, 0);
}

TEST_F(PanelMotionTest, OnlyTheNewestOfTwoDismissesOrdersOut) {
  show();
  clock_->advance(1);
  motion_.dismiss(false);
  clock_->advance(0.1);
  motion_.dismiss(false);
  clock_->advance(0.15);  // 0.25 after the first
  // The first dismiss would have ordered out at 0.22 s, so its timer no longer counts. The second
  // does so 0.15 + 0.07 = 0.22 s after its own start.
  EXPECT_TRUE(surface_.visible);
  clock_->advance(0.07);
  EXPECT_FALSE(surface_.visible);
  EXPECT_EQ(surface_.outs, 1);
}

TEST_F(PanelMotionTest, AMotionDroppedDuringTheFadeOutNeverOrdersOut) {
  auto motion = std::make_unique<PanelMotion>(surface_, clock_);
  motion->show(0.96, UnitPoint::top(), true, false);
  clock_->advance(1);
  motion->dismiss(false);
  // Destroys the motion while its order-out is still waiting; the panel then stays visible, since
  // nothing is left to take it out.
  motion.reset();
  clock_->advance(1);
  EXPECT_TRUE(surface_.visible);
  EXPECT_EQ(surface_.outs, 0);
}

// A clock on which time passes while the motion runs, as on a live display: each reading is a
// little later than the one before.
class PassingClock final : public Clock {
 public:
  explicit PassingClock(double perReading) : perReading_(perReading) {}
  double now() const override {
    // Reading the clock moves it, hence the mutable member: two readings within one frame give
    // different times.
    passed_ += perReading_;
    return frames_.now() + passed_;
  }
  std::unique_ptr<ClockTicket> after(double seconds, std::function<void()> action) override {
    // Timers and frames follow the inner clock alone, so the time added by readings does not make
    // them fire sooner.
    return frames_.after(seconds, std::move(action));
  }
  std::unique_ptr<ClockTicket> everyFrame(std::function<void()> tick) override {
    return frames_.everyFrame(std::move(tick));
  }
  ManualClock& frames() { return frames_; }

 private:
  double perReading_;
  mutable double passed_ = 0;
  ManualClock frames_;
};

// Whatever moment the frames end at, the last state presented is the state at rest.
TEST(PanelMotionOnALiveClock, TheLastFrameOfAShowPresentsThePanelAtRest) {
  // Different step sizes make the animation end at different points between the readings of a
  // frame.
  for (const double perReading : {0.001, 0.004, 0.007, 0.011, 0.016}) {
    SCOPED_TRACE(perReading);
    FakeSurface surface;
    const auto clock = std::make_shared<PassingClock>(perReading);
    PanelMotion motion(surface, clock);
    motion.show(0.96, UnitPoint::top(), true, false);
    // The limit of 200 frames, about 3.3 s, lets a motion that never comes to rest fail the check
    // below instead of looping for ever.
    for (int frame = 0; frame < 200 && clock->frames().frameSubscribers() > 0; ++frame)
      clock->frames().advance(1.0 / 60);
    EXPECT_EQ(clock->frames().frameSubscribers(), 0);
    EXPECT_DOUBLE_EQ(surface.opacity, 1);
    EXPECT_DOUBLE_EQ(surface.scale, 1);
  }
}

}  // namespace
}  // namespace crandle::ui
