/*
 * Paints the tick mark and drives it from two buttons. A state change goes to
 * TickMarkMotion::moveTo, which remembers the old and the new state and repaints on its clock's
 * frames; paintEvent then uses TickMarkMotion::paint, which lays the new look over the old one
 * through paintLook. A TickBox changes when its owner calls setState or showItem, while a
 * TickBoxToggle reacts to its own toggled signal. Both constructors see to it that the
 * accessibility factory is installed.
 */
#include "CrandleUI/tick_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/logic/tick_mark.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

constexpr double kSide = TickMarkLook::kSide;
constexpr int kSidePx = static_cast<int>(kSide);

void paintLook(QPainter& painter, const QRectF& box, const TickMarkLook& look,
               const QWidget* widget) {
  const AppearanceMatch match = UiEnv::appearance(widget);
  painter.setPen(Qt::NoPen);
  if (look.lit)
    painter.setBrush(accentGradient(UiEnv::accent(widget), match, box));
  else
    painter.setBrush(tokenColor(Surface::control(), widget));
  painter.drawPath(roundedPath(box, TickMarkLook::kRadius));

  // A pen is centred on its path, so the path moves in by half the border: a width of 1 on the
  // 17-pixel box gives a 16-pixel path whose stroke ends at the box's edge. The radius shrinks by
  // the same half to keep the corners concentric.
  const double inset = look.borderWidth / 2;
  QPen border(faded(tokenColor(look.border, widget), look.borderOpacity), look.borderWidth,
              Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  border.setMiterLimit(10);
  painter.setPen(border);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(
      roundedPath(box.adjusted(inset, inset, -inset, -inset), TickMarkLook::kRadius - inset));

  const QColor ink = tokenColor(Ink::onAccent(), widget);
  const QPointF centre = box.center();
  if (look.glyph == TickGlyph::checkmark) {
    const double half = TickMarkLook::kGlyphSize / 2;
    drawSymbol(painter, "checkmark",
               QRectF(centre - QPointF(half, half), centre + QPointF(half, half)), ink, true);
  } else if (look.glyph == TickGlyph::bar) {
    const QPointF half(TickMarkLook::kBarWidth / 2, TickMarkLook::kBarHeight / 2);
    // The border's pen is still set here and would outline the bar.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(capsulePath(QRectF(centre - half, centre + half)));
  }
}

QString tickText(TickState state) { return QString::fromStdString(Copy::Ticks::state(state)); }

// A check box whose value is the tick text; checked only when on; named by its label alone.
class TickBoxAccessible final : public QAccessibleWidget {
 public:
  explicit TickBoxAccessible(TickBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return tickText(box()->state());
    if (kind == QAccessible::Name) return box()->label().value_or(QString());
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = box()->state() == TickState::on;
    return state;
  }

 private:
  const TickBox* box() const { return static_cast<const TickBox*>(widget()); }
};

// A check box named by its label, whose value is "On" or "Off".
class ToggleAccessible final : public QAccessibleWidget {
 public:
  explicit ToggleAccessible(TickBoxToggle* toggle)
      : QAccessibleWidget(toggle, QAccessible::CheckBox) {}
  QString text(QAccessible::Text kind) const override {
    const auto* toggle = static_cast<const TickBoxToggle*>(widget());
    if (kind == QAccessible::Value) return toggle->stateText();
    if (kind == QAccessible::Name) return toggle->text();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = static_cast<const TickBoxToggle*>(widget())->isChecked();
    return state;
  }
};

// Qt passes the class name with its namespaces as the key. The cast also refuses an object that is
// null or of another type, and a null result leaves the object to other factories.
QAccessibleInterface* tickAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String("crandle::ui::TickBox"))
    if (auto* box = qobject_cast<TickBox*>(object)) return new TickBoxAccessible(box);
  if (key == QLatin1String("crandle::ui::TickBoxToggle"))
    if (auto* toggle = qobject_cast<TickBoxToggle*>(object)) return new ToggleAccessible(toggle);
  return nullptr;
}

void installAccessible() {
  // A static local runs its initialiser once, so later boxes do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(tickAccessible);
    return true;
  }();
  (void)installed;
}

void announceValue(QWidget* widget, const QString& value) {
  QAccessibleValueChangeEvent change(widget, value);
  QAccessible::updateAccessibility(&change);
}

}  // namespace

// TickMarkMotion

void TickMarkMotion::moveTo(TickState state, QWidget* widget) {
  if (state == to_) return;
  if (!frames_) clock_ = UiEnv::clock(widget);
  // A change during a fade starts from the last target, not from the blend on screen: off to on,
  // cut short by off, fades from a full on back to off.
  from_ = to_;
  to_ = state;
  animation_ = Motion::snappyFor(UiEnv::reduceMotion(widget));
  mix_ = Tween(0);
  mix_.moveTo(1, animation_, clock_->now());
  if (!frames_)
    frames_ = clock_->everyFrame([this, widget] {
      // The repaint is asked for before the ticket goes, so the finished look still gets drawn.
      // The callback holds this, so the mark must stay at its address while the ticket is held.
      widget->update();
      if (!moving()) frames_.reset();
    });
  widget->update();
}

bool TickMarkMotion::moving() const { return clock_ && mix_.moving(clock_->now()); }

void TickMarkMotion::paint(QPainter& painter, QPointF at, bool enabled,
                           const QWidget* widget) const {
  const QRectF box(at, QSizeF(kSide, kSide));
  // The saved state also holds the opacity, which must not reach the label that TickBoxToggle
  // draws next with this painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double mix = moving() ? std::clamp(mix_.value(clock_->now()), 0.0, 1.0) : 1.0;
  // The old look stays at full opacity beneath: at a mix of 0.3 an opaque part of the new look
  // covers 30% and 70% of the old shows through. At 1 it is not painted.
  if (mix < 1) paintLook(painter, box, tickMarkLook(from_, enabled), widget);
  painter.setOpacity(mix);
  paintLook(painter, box, tickMarkLook(to_, enabled), widget);
  painter.restore();
}

// TickBox

TickBox::TickBox(const QString& label, TickState state, bool enabled, std::function<void()> toggle,
                 QWidget* parent)
    : QAbstractButton(parent), label_(label), mark_(state) {
  installAccessible();
  setFocusPolicy(Qt::NoFocus);
  setEnabled(enabled);
  setAccessibleName(label);
  connect(this, &QAbstractButton::clicked, this, [toggle = std::move(toggle)] { toggle(); });
}

TickBox::TickBox(bool on, bool enabled, std::function<void()> toggle, QWidget* parent)
    : TickBox(QString(), tickState(on), enabled, std::move(toggle), parent) {
  label_.reset();
}

void TickBox::setState(TickState state) {
  if (state == mark_.state()) return;
  mark_.moveTo(state, this);
  announceValue(this, tickText(state));
}

void TickBox::showItem(const QString& label, TickState state) {
  label_ = label;
  setAccessibleName(label);
  // A fade still running belongs to the row's former item, so it is cut even if the state is the
  // same; replacing the motion also drops its frame ticket.
  if (state == mark_.state() && !mark_.moving()) return;
  mark_ = TickMarkMotion(state);
  update();
}

QSize TickBox::sizeHint() const { return QSize(kSidePx, kSidePx); }

bool TickBox::hitButton(const QPoint& position) const { return rect().contains(position); }

void TickBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPointF at((width() - kSide) / 2, (height() - kSide) / 2);
  if (mark_.moving()) return mark_.paint(painter, at, isEnabled(), this);
  // A still mark looks the same in every row of a list: drawn once, then copied.
  const QString key = QString::number(int(state())) + '|' + QString::number(isEnabled()) + '|' +
                      QString::number(int(UiEnv::appearance(this))) + '|' +
                      QString::fromStdString(UiEnv::accent(this).name);
  // The key lists what the still look depends on; a new input to paintLook has to join it, or an
  // older image could be copied. Fading frames stay out because the key has no mix.
  cache_.paint(painter, *this, key,
               [&](QPainter& into) { mark_.paint(into, at, isEnabled(), this); });
}

// TickBoxToggle

TickBoxToggle::TickBoxToggle(const QString& label, QWidget* parent) : QAbstractButton(parent) {
  installAccessible();
  setText(label);
  setCheckable(true);
  setFocusPolicy(Qt::NoFocus);
  setFont(qFont(Fonts::body13));
  setAccessibleName(label);
  // The signal comes only when the checked value changes, by click or by code, and after
  // isChecked() has it, so stateText() gives the new text.
  connect(this, &QAbstractButton::toggled, this, [this](bool on) {
    mark_.moveTo(tickState(on), this);
    announceValue(this, stateText());
  });
}

void TickBoxToggle::setLabelHidden(bool hidden) {
  labelHidden_ = hidden;
  updateGeometry();
  update();
}

QString TickBoxToggle::stateText() const {
  return QString::fromStdString(isChecked() ? Copy::on() : Copy::off());
}

QSize TickBoxToggle::sizeHint() const {
  if (labelHidden_) return QSize(kSidePx, kSidePx);
  const QFontMetricsF metrics(font());
  // Rounded up so that the text is not cut: a label 40.2 wide needs 17 + 8 + 40.2 = 65.2 and gets
  // 66.
  return QSize(static_cast<int>(std::ceil(kSide + kGap + metrics.horizontalAdvance(text()))),
               static_cast<int>(std::ceil(std::max(kSide, metrics.height()))));
}

void TickBoxToggle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double top = (height() - kSide) / 2;
  mark_.paint(painter, QPointF(0, top), true, this);
  if (labelHidden_) return;
  painter.setPen(tokenColor(Ink::primary(), this));
  painter.setFont(font());
  painter.drawText(QRectF(kSide + kGap, 0, width() - kSide - kGap, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace crandle::ui
