/*
 * Four tweens hold the opacity, the scale and the two offsets, and apply() copies their present
 * values into the effect. moveTo() retargets all four at one clock reading, applies them at once
 * and keeps a frame ticket while something moves. followPress() turns a button's state into such
 * targets.
 */
#include "CrandleUI/effect_motion.h"

#include <QWidget>

#include "CrandleUI/ui_env.h"

namespace crandle::ui {

EffectMotion::EffectMotion(QWidget* widget)
    : widget_(widget), effect_(new MotionEffect(widget)), clock_(UiEnv::clock(widget)) {
  widget->setGraphicsEffect(effect_);
}

void EffectMotion::moveTo(const Targets& targets, const std::optional<Animation>& animation) {
  // During a move the old clock stays, because the running tweens were given times read from it.
  if (!moving()) clock_ = UiEnv::clock(widget_);  // the widget may have moved to a new tree
  const double now = clock_->now();
  opacity_.moveTo(targets.opacity, animation, now);
  scale_.moveTo(targets.scale, animation, now);
  dx_.moveTo(targets.offset.x(), animation, now);
  dy_.moveTo(targets.offset.y(), animation, now);
  apply();
  // A move begun during another one keeps the ticket already held.
  if (moving() && !frames_) frames_ = clock_->everyFrame([this] { apply(); });
}

bool EffectMotion::moving() const {
  const double now = clock_->now();
  return opacity_.moving(now) || scale_.moving(now) || dx_.moving(now) || dy_.moving(now);
}

void EffectMotion::apply() {
  const double now = clock_->now();
  effect_->setOpacity(opacity_.value(now));
  effect_->setScale(scale_.value(now));
  effect_->setOffset(QPointF(dx_.value(now), dy_.value(now)));
  if (!moving()) frames_.reset();
}

void EffectMotion::followPress(const QAbstractButton& button, bool animated) {
  const bool down = button.isDown() && button.isEnabled();
  Targets targets;
  // `down` requires an enabled button, so a disabled one that is held down gets 0.4 and scale 1.
  targets.opacity = !button.isEnabled() ? kDisabledOpacity : down ? 0.85 : 1.0;
  targets.scale = down && !UiEnv::reduceMotion(&button) ? 0.97 : 1.0;
  moveTo(targets, animated ? std::optional(Motion::press) : std::nullopt);
}

}  // namespace crandle::ui
