/*
 * Sizes and paints a push button in the shape of a capsule. Presses and releases go through follow
 * with animation, a change of the enabled state without, and follow hands the button to its motion
 * effect and asks for a repaint. Painting lays down fill, border, label and focus ring in that
 * order.
 */
#include "CrandleUI/danger_button.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {
namespace {
constexpr double kPadX = 14;
constexpr double kPadY = 6;
}  // namespace

DangerButton::DangerButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent), motion_(this) {
  setText(text);
  setFont(qFont(Fonts::button12.weighted(FontSpec::Weight::semibold)));
  connect(this, &QAbstractButton::pressed, this, [this] { follow(true); });
  connect(this, &QAbstractButton::released, this, [this] { follow(true); });
  follow(false);
}

const TwoTone& DangerButton::labelColor() {
  // The dark appearance's tone comes first, then the light one's.
  static const TwoTone color{Tone{0x000000, 0.8}, Tone{0xFFFFFF, 1.0}};
  return color;
}

QSize DangerButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  // Rounded up so the label isn't cut: an advance of 50.3 with 14 on each side gives 78.3, so 79.
  return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 2 * kPadX)),
               static_cast<int>(std::ceil(metrics.height() + 2 * kPadY)));
}

bool DangerButton::hitButton(const QPoint& position) const {
  return capsulePath(QRectF(rect())).contains(position);
}

void DangerButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) follow(false);
}

void DangerButton::follow(bool animated) {
  motion_.followPress(*this, animated);
  update();
}

void DangerButton::paintEvent(QPaintEvent*) {
  const QRectF box(rect());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(Ink::danger(), this));
  painter.drawPath(capsulePath(box));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 255, 255, 64), 1));
  painter.drawPath(capsulePath(strokeInside(box)));
  painter.setPen(tokenColor(labelColor(), this));
  painter.setFont(font());
  painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
  ring_.paint(painter, box);
}

}  // namespace crandle::ui
