#ifndef TARVIK_CRANDLEUI_GLOW_SWITCH_H_
#define TARVIK_CRANDLEUI_GLOW_SWITCH_H_

// The capsule switch of the kit's glass controls. It draws only with the design tokens, in the
// environment's accent and appearance (UiEnv), and slides through Motion, honouring Reduce Motion.
// Its label is plain text. Main thread only.

#include <QAbstractButton>
#include <QRectF>
#include <QString>
#include <memory>

#include "CrandleUI/effect_motion.h"
#include "CrandleUI/focus_ring.h"
#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"

namespace crandle::ui {

// A 38 × 22 capsule switch with a 17 px knob, beside its label unless that is hidden. Its
// accessible value is "On" or "Off". The knob slides with Motion::snappyFor
// once the switch's window shows; set before that, it starts in place. Disabled, it is
// dimmed as the kit's buttons are, and focused from the keyboard it rings its track.
class GlowSwitch final : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 38;
  static constexpr int kHeight = 22;
  static constexpr double kKnob = 17;
  static constexpr double kInset = 2.5;

  explicit GlowSwitch(const QString& label, QWidget* parent = nullptr);

  void setLabelHidden(bool hidden);
  bool labelHidden() const { return labelHidden_; }
  // "On" or "Off" from the kit's texts.
  QString stateText() const;
  // The switch's rectangle and the knob's, as drawn now.
  QRectF switchRect() const;
  QRectF knobRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;
  void changeEvent(QEvent* event) override;

 private:
  void slide();

  bool labelHidden_ = false;
  Tween knob_{0};  // 0 at the leading end, 1 at the trailing end
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<ClockTicket> frames_;
  EffectMotion motion_;
  FocusRing ring_{this};
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GLOW_SWITCH_H_
