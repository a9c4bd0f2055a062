#ifndef TARVIK_CRANDLEUI_DANGER_BUTTON_H_
#define TARVIK_CRANDLEUI_DANGER_BUTTON_H_

// The capsule button for actions that destroy something: filled with Ink.danger under a thin
// white border, its label in a tone of its own (white in the light appearance, black at 0.8
// in the dark one). Disabled it is drawn at 0.4 and ignores presses; pressed it dims to 0.85
// and shrinks to 0.97 (not under Reduce Motion), moving with Motion::press. Only the capsule
// takes clicks; it has no hover look, and focused from the keyboard it shows the kit's focus
// ring. Main thread only.

#include <QAbstractButton>
#include <QString>

#include "CrandleUI/effect_motion.h"
#include "CrandleUI/focus_ring.h"
#include "CrandleUI/logic/tokens.h"

namespace crandle::ui {

class DangerButton final : public QAbstractButton {
  Q_OBJECT

 public:
  explicit DangerButton(const QString& text, QWidget* parent = nullptr);

  // The label's two-tone colour.
  static const TwoTone& labelColor();

  MotionEffect* effect() const { return motion_.effect(); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;
  void changeEvent(QEvent* event) override;

 private:
  void follow(bool animated);

  EffectMotion motion_;
  FocusRing ring_{this};
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_DANGER_BUTTON_H_
