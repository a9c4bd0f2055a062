/*
 * Draws a slider and turns mouse, arrow keys and assistive actions into values on its track. These
 * inputs all end in take(), the one place that compares, stores, repaints, tells assistive tools
 * and calls the owner back. setValue is the owner's way in and does none of the telling, so an
 * owner can set a value from its callback without being called again. The geometry comes from
 * trackRect, which painting, the knob and mouse handling share so that they agree.
 */
#include "CrandleUI/glass_slider.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/glass_paint.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/soft_shadow.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {

namespace {
constexpr double kTrackHeight = 20;
constexpr double kGroove = 6;
constexpr double kValueWidth = 44;
constexpr double kValueGap = 8;
}  // namespace

GlassSlider::GlassSlider(const QString& title, SliderTrack track, double value, QWidget* parent)
    : QWidget(parent), track_(track), value_(value) {
  installGlassAccessibility();
  setAccessibleName(title);
  setFocusPolicy(Qt::StrongFocus);
  setFont(qFont(Fonts::smallNumber));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Stores the value as given, without snapping it to the track.
void GlassSlider::setValue(double value) {
  value_ = value;
  update();
}

// The text is kept even when it is not drawn, because the accessible interface reads it as the
// slider's value. The size hint depends on `shows`, hence updateGeometry.
void GlassSlider::setValueText(const QString& text, bool shows) {
  valueText_ = text;
  showsValue_ = shows;
  setAccessibleDescription(text);
  updateGeometry();
  update();
}

QSize GlassSlider::sizeHint() const {
  // 160 wide for the track alone, 212 with the value's 8 px gap and 44 px column.
  return ceilSize(160 + (showsValue_ ? kValueGap + kValueWidth : 0), kTrackHeight);
}

QRectF GlassSlider::trackRect() const {
  const double reserved = showsValue_ ? kValueGap + kValueWidth : 0;
  // In a widget narrower than the reserved 52 px the track's width stops at 0 instead of turning
  // negative.
  return QRectF(0, (height() - kTrackHeight) / 2, std::max(0.0, width() - reserved), kTrackHeight);
}

QRectF GlassSlider::knobRect() const {
  const QRectF track = trackRect();
  const double x = track_.knobX(value_, track.width());
  return QRectF(track.left() + x, track.center().y() - SliderTrack::kKnob / 2, SliderTrack::kKnob,
                SliderTrack::kKnob);
}

void GlassSlider::take(std::optional<double> value) {
  // An unchanged value ends here, so a drag that stays within one step does not call the owner
  // over and over.
  if (!value || *value == value_) return;
  value_ = *value;
  update();
  QAccessibleValueChangeEvent change(this, value_);
  QAccessible::updateAccessibility(&change);
  // Comes last, when the new value is stored and the repaint requested.
  if (onChange_) onChange_(value_);
}

void GlassSlider::step(int direction) { take(track_.stepped(value_, direction)); }

void GlassSlider::enter(double candidate) { take(track_.snap(candidate)); }

void GlassSlider::mousePressEvent(QMouseEvent* event) {
  take(track_.valueAt(event->position().x() - trackRect().left(), trackRect().width()));
}

void GlassSlider::mouseMoveEvent(QMouseEvent* event) {
  // Move events name no single button as their cause, so the set of held buttons is tested.
  if (event->buttons() & Qt::LeftButton)
    take(track_.valueAt(event->position().x() - trackRect().left(), trackRect().width()));
}

void GlassSlider::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    step(event->key() == Qt::Key_Left ? -1 : 1);
    event->accept();
    return;
  }
  // Other keys go to the base class, which lets them travel on to the parent.
  QWidget::keyPressEvent(event);
}

void GlassSlider::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The knob's glow is stronger and wider with focus, so gaining or losing it needs a repaint.
  update();
}

void GlassSlider::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void GlassSlider::paintEvent(QPaintEvent*) {
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  const QRectF track = trackRect();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF groove(track.left(), track.center().y() - kGroove / 2, track.width(), kGroove);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(Surface::control(), this));
  painter.drawPath(capsulePath(groove));
  strokeCapsule(painter, groove, tokenColor(Surface::controlStroke(), this));
  const QRectF knob = knobRect();
  // The fill ends at the knob's centre, so its rounded end lies hidden under the disc drawn later.
  const QRectF fill(groove.left(), groove.top(), knob.center().x() - groove.left(), kGroove);
  painter.setPen(Qt::NoPen);
  painter.setBrush(accentGradient(accent, match, fill));
  painter.drawPath(capsulePath(fill));

  QPainterPath disc;
  disc.addEllipse(knob);
  const QColor top = qColor(accent.top.resolve(match));
  // Both shadows are painted before the disc, which then covers their middle and leaves only the
  // rim of dark and accent glow.
  paintSoftShadow(painter, disc, black(0.25), 2, {0, 1});
  paintSoftShadow(painter, disc, hasFocus() ? faded(top, 0.7) : faded(top, 0.3), hasFocus() ? 6 : 4,
                  {0, 0});
  painter.setBrush(Qt::white);
  painter.setPen(QPen(black(0.08), 1));
  painter.drawEllipse(strokeInside(knob));

  if (showsValue_) {
    painter.setPen(tokenColor(Ink::secondary(), this));
    painter.setFont(font());
    // Right-aligned in the column that trackRect keeps free, so a changing number does not shift
    // the track.
    painter.drawText(QRectF(width() - kValueWidth, 0, kValueWidth, height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, valueText_);
  }
}

}  // namespace crandle::ui
