#ifndef TARVIK_CRANDLEUI_EFFECT_MOTION_H_
#define TARVIK_CRANDLEUI_EFFECT_MOTION_H_

// Moves a widget's MotionEffect (opacity, scale, offset) towards targets under an animation
// on the widget's clock, asking for frames only while something moves. The one driver of the
// kit's press, hover, bump and arrival motions.

#include <QAbstractButton>
#include <QPointF>
#include <QPointer>
#include <memory>
#include <optional>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/motion_effect.h"

class QWidget;

namespace crandle::ui {

class EffectMotion {
 public:
  // Installs a MotionEffect on `widget` (which owns it); the clock is the widget's (UiEnv).
  explicit EffectMotion(QWidget* widget);

  // The opacity of a disabled control.
  static constexpr double kDisabledOpacity = 0.4;

  MotionEffect* effect() const { return effect_; }

  struct Targets {
    double opacity = 1;
    double scale = 1;
    QPointF offset;
  };
  // Moves to `targets` with `animation`, or at once without one.
  void moveTo(const Targets& targets, const std::optional<Animation>& animation);
  // Follows a pressable button's state: dimmed to 0.4 when disabled, 0.85 and pressed in to
  // 0.97 while down (not pressed in under Reduce Motion), with the press motion when animated.
  void followPress(const QAbstractButton& button, bool animated);
  // Whether some value is still moving.
  bool moving() const;

 private:
  void apply();

  QWidget* widget_;
  MotionEffect* effect_;
  std::shared_ptr<Clock> clock_;
  Tween opacity_{1}, scale_{1}, dx_{0}, dy_{0};
  std::unique_ptr<ClockTicket> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_EFFECT_MOTION_H_
