/*
 * Tracks how a control got its focus and paints the matching mark. eventFilter keeps keyboard_ up
 * to date and asks for a repaint when it changes; it returns false on every path, so the control
 * still handles its events. shown() joins that flag with the control's live focus, and the
 * painting methods draw nothing while it is false.
 */
#include "CrandleUI/focus_ring.h"

#include <QFocusEvent>
#include <QPen>
#include <algorithm>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {

FocusRing::FocusRing(QWidget* control) : QObject(control), control_(control) {
  control->installEventFilter(this);
}

bool FocusRing::shown() const { return keyboard_ && control_->hasFocus(); }

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  if (watched != control_) return false;
  // A key pressed on the control, such as a Tab that finds no other stop, is the keyboard's.
  if (event->type() == QEvent::KeyPress && !keyboard_ && control_->hasFocus()) {
    keyboard_ = true;
    control_->update();
    return false;
  }
  if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
  const auto* focus = static_cast<const QFocusEvent*>(event);
  const Qt::FocusReason reason = focus->reason();
  // keyboard_ is left alone both on the way out and on the way back, which is how the look
  // survives a window switch or a popup.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
  // A FocusOut makes this false whatever its reason, as gotFocus() is then false.
  const bool keyboard =
      focus->gotFocus() && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason);
  if (keyboard != keyboard_) {
    keyboard_ = keyboard;
    control_->update();
  }
  return false;
}

void FocusRing::paint(QPainter& painter, const QRectF& capsule) const {
  // Half the shorter side makes round ends: a 60 by 24 capsule gets radius 12.
  paint(painter, capsule, std::min(capsule.width(), capsule.height()) / 2);
}

void FocusRing::paintUnderline(QPainter& painter, const QRectF& text) const {
  if (!shown()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(text.left(), text.bottom() - kWidth, text.width(), kWidth), color());
  painter.restore();
}

QColor FocusRing::color() const {
  return faded(qColor(UiEnv::accent(control_).top.resolve(UiEnv::appearance(control_))), kOpacity);
}

void FocusRing::paint(QPainter& painter, const QRectF& rect, double radius) const {
  if (!shown()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  const auto band = [&](const QColor& color, double from, double width) {
    // A pen is centred on its path. The outer band runs from 0 to 2 with its path at 1, the inner
    // from 2 to 3.5 with its path at 2.75.
    const double middle = from + width / 2;
    painter.setPen(QPen(color, width));
    painter.drawPath(roundedPath(rect.adjusted(middle, middle, -middle, -middle),
                                 std::max(0.0, radius - middle)));
  };
  band(tokenColor(Surface::windowTop(), control_), kWidth, kGap);
  band(color(), 0, kWidth);
  painter.restore();
}

}  // namespace crandle::ui
