/*
 * Runs a panel's fade and grow as two tweens and draws them through the surface. show and dismiss
 * set the tweens up and end in follow, which draws once and then asks for frames until both rest.
 * A dismissed window stays up until a delayed order-out hides it, and generation_ tells that
 * action whether it still applies.
 */
#include "CrandleUI/logic/panel_motion.h"

namespace crandle::ui {
namespace {

constexpr MotionTiming kReducedFadeIn{0.1, {MotionCurve::Kind::easeOut}};
// Keeps the window up slightly longer than the fade-out lasts.
constexpr double kOrderOutSlack = 0.02;

}  // namespace

PanelMotion::PanelMotion(PanelSurface& surface, std::shared_ptr<Clock> clock)
    : surface_(surface), clock_(std::move(clock)) {}

PanelMotion::Phase PanelMotion::phase() const {
  if (!surface_.isVisible()) return Phase::hidden;
  if (leaving_) return Phase::leaving;
  const double now = clock_->now();
  return opacity_.moving(now) || scale_.moving(now) ? Phase::entering : Phase::shown;
}

double PanelMotion::opacity() const { return opacity_.value(clock_->now()); }

double PanelMotion::scale() const { return scale_.value(clock_->now()); }

void PanelMotion::show(double scale, UnitPoint anchor, bool makeKey, bool reduceMotion) {
  ++generation_;
  // Read before orderFront, which shows the window and would hide the fact that this is an
  // entrance.
  const bool wasVisible = surface_.isVisible();
  const double onScreen = opacity();
  const bool entrance = !wasVisible || leaving_;
  leaving_ = false;
  orderOut_.reset();
  surface_.orderFront(makeKey);
  // A panel already shown or entering is only raised; its running motion goes on undisturbed.
  if (!entrance) return;
  if (!surface_.drawsMotion()) {
    fade_.reset();
    grow_.reset();
    opacity_ = Tween(1);
    scale_ = Tween(1);
    follow();
    return;
  }

  const double now = clock_->now();
  fade_ = Animation::of(reduceMotion ? kReducedFadeIn : MotionSpec::quick);
  // A show during a fade-out goes on from the opacity reached, say 0.4, instead of dropping to 0.
  opacity_ = Tween(wasVisible && onScreen < 1 ? onScreen : 0);
  opacity_.moveTo(1, fade_, now);
  scale_ = Tween(1);
  grow_.reset();
  if (!reduceMotion) {
    grow_ = Animation::of(MotionSpec::pop);
    anchor_ = anchor;
    scale_ = Tween(scale);
    scale_.moveTo(1, grow_, now);
  }
  follow();
}

void PanelMotion::dismiss(bool reduceMotion) {
  const std::int64_t generation = ++generation_;
  // The content leaves at full size, even when the dismiss interrupts the grow.
  scale_ = Tween(1);
  if (reduceMotion || !surface_.isVisible() || !surface_.drawsMotion()) {
    orderOut_.reset();
    surface_.orderOut();
    leaving_ = false;
    follow();
    return;
  }
  fade_ = Animation::of(MotionSpec::exit);
  opacity_ = Tween(opacity());
  opacity_.moveTo(0, fade_, clock_->now());
  leaving_ = true;
  orderOut_ = clock_->after(MotionSpec::exit.duration + kOrderOutSlack, [this, generation] {
    orderOut_.reset();
    // A newer show or dismiss has raised generation_, so the window is no longer this action's to
    // hide.
    if (generation != generation_) return;
    surface_.orderOut();
    leaving_ = false;
    opacity_ = Tween(1);
    follow();
  });
  follow();
}

// Presents the state at `at` and says whether it still moves then. The state and the test
// take one time, so the frame that ends the motion presents the state at rest.
bool PanelMotion::presentAt(double at) {
  surface_.present(opacity_.value(at), scale_.value(at), anchor_);
  return opacity_.moving(at) || scale_.moving(at);
}

// Draws the state now and asks for frames while a fade or the grow moves.
void PanelMotion::follow() {
  if (!presentAt(clock_->now())) {
    frames_.reset();
    return;
  }
  // A running frame ticket is kept, since its callback reads the current tweens and so picks up a
  // new motion.
  if (!frames_)
    frames_ = clock_->everyFrame([this] {
      if (!presentAt(clock_->now())) frames_.reset();
    });
}

}  // namespace crandle::ui
