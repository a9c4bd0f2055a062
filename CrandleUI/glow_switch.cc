/*
 * Draws and animates a checkable capsule switch and describes it to assistive technology. A change
 * of the checked state runs slide(), which gives the knob's tween a new target and holds a frame
 * ticket while the knob moves; each frame asks for a repaint, and paintEvent reads the knob's
 * place from the tween at the clock's present time. The glow is not painted here but handed to the
 * effect that motion_ holds, and motion_ also dims the switch while it is disabled.
 */
#include "CrandleUI/glow_switch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/glass_paint.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/soft_shadow.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {

namespace {

// Ties the accessible value of a GlowSwitch to its "On" or "Off".
class SwitchAccessible final : public QAccessibleWidget {
 public:
  explicit SwitchAccessible(GlowSwitch* control)
      : QAccessibleWidget(control, QAccessible::CheckBox) {}
  QString text(QAccessible::Text kind) const override {
    const auto* control = static_cast<const GlowSwitch*>(widget());
    if (kind == QAccessible::Value) return control->stateText();
    if (kind == QAccessible::Name) return control->text();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = static_cast<const GlowSwitch*>(widget())->isChecked();
    return state;
  }
};

// Qt passes the class name from the meta-object, so the key must match the namespace and class
// exactly. Returning nullptr leaves other objects to the other factories and Qt's own interfaces.
QAccessibleInterface* switchAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String("crandle::ui::GlowSwitch"))
    if (auto* control = qobject_cast<GlowSwitch*>(object)) return new SwitchAccessible(control);
  return nullptr;
}

}  // namespace

GlowSwitch::GlowSwitch(const QString& label, QWidget* parent)
    : QAbstractButton(parent), motion_(this) {
  // A function-local static, so the factory is installed once per process however many switches
  // are made.
  static const bool installed = [] {
    QAccessible::installFactory(switchAccessible);
    return true;
  }();
  (void)installed;
  setText(label);
  setCheckable(true);
  setFont(qFont(Fonts::body13));
  setAccessibleName(label);
  // toggled comes after the checked state has changed, so slide() and stateText() both read the
  // new state.
  connect(this, &QAbstractButton::toggled, this, [this] {
    slide();
    QAccessibleValueChangeEvent change(this, stateText());
    QAccessible::updateAccessibility(&change);
  });
}

void GlowSwitch::setLabelHidden(bool hidden) {
  labelHidden_ = hidden;
  updateGeometry();
  update();
}

QString GlowSwitch::stateText() const {
  return QString::fromStdString(isChecked() ? Copy::on() : Copy::off());
}

// A label 60 px wide asks for 60 + 32 + 38 = 130 px. The height is the track's 22 px unless the
// font needs more.
QSize GlowSwitch::sizeHint() const {
  if (labelHidden_) return QSize(kWidth, kHeight);
  const QFontMetricsF metrics(font());
  // label, 12, a spacer of at least 8, 12, the switch
  return ceilSize(metrics.horizontalAdvance(text()) + 12 + 8 + 12 + kWidth,
                  std::max<double>(kHeight, metrics.height()));
}

QRectF GlowSwitch::switchRect() const {
  return QRectF(width() - kWidth, (height() - kHeight) / 2.0, kWidth, kHeight);
}

// The travel is 38 - 17 - 2 * 2.5 = 16, so the knob's left edge runs from 2.5 to 18.5 within the
// track, with the same inset at both ends.
QRectF GlowSwitch::knobRect() const {
  const QRectF track = switchRect();
  const double now = clock_ ? clock_->now() : 0;
  const double travel = kWidth - kKnob - 2 * kInset;
  return QRectF(track.left() + kInset + travel * knob_.value(now), track.top() + kInset, kKnob,
                kKnob);
}

// A click on the label or the gap toggles the switch too, not only one on the track.
bool GlowSwitch::hitButton(const QPoint& position) const { return rect().contains(position); }

void GlowSwitch::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  // Dimmed while disabled, as the kit's buttons are.
  if (event->type() == QEvent::EnabledChange)
    motion_.moveTo({.opacity = isEnabled() ? 1 : EffectMotion::kDisabledOpacity}, std::nullopt);
}

void GlowSwitch::slide() {
  const double target = isChecked() ? 1 : 0;
  if (!window()->isVisible()) {
    // Set before its window shows (while its row is built): it starts in place, as nobody saw
    // the other end, and the clock of the tree it joins is not known yet.
    knob_.moveTo(target, std::nullopt, 0);
    // Ends the frames of a slide still under way; the next visible slide then fetches its clock
    // anew.
    frames_.reset();
    update();
    return;
  }
  // While frames run the clock is kept, so a switch toggled in mid-slide goes on in the same time
  // line as the tween's earlier start.
  if (!frames_) clock_ = UiEnv::clock(this);
  knob_.moveTo(target, Motion::snappyFor(UiEnv::reduceMotion(this)), clock_->now());
  if (!frames_)
    frames_ = clock_->everyFrame([this] {
      update();
      // The frames stop once the knob rests; the update() just asked for paints it in its final
      // place.
      if (!knob_.moving(clock_->now())) frames_.reset();
    });
  update();
}

void GlowSwitch::paintEvent(QPaintEvent*) {
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  const QRectF track = switchRect();
  const QPainterPath capsule = capsulePath(track);
  // The colours follow the checked state at once; only the knob slides.
  const bool on = isChecked();
  std::vector<ShapeShadow> glow;
  if (on) glow.push_back({capsule, faded(qColor(accent.top.resolve(match)), 0.4), 6, {0, 2}});
  // Called for an off switch too, with an empty list, so that it asks for no glow.
  motion_.effect()->requestShadows(std::move(glow));

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!labelHidden_) {
    painter.setPen(tokenColor(Ink::primary(), this));
    painter.setFont(font());
    // The 32 px kept free before the track are the 12 + 8 + 12 that sizeHint() reserves.
    painter.drawText(QRectF(0, 0, track.left() - 32, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
  }
  QPainterPath knob;
  knob.addEllipse(knobRect());
  // It moves in every frame of its spring: its shapes are filled in bands.
  paintInBands(painter, rect(), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? QBrush(accentGradient(accent, match, track))
                        : QBrush(tokenColor(Surface::control(), this)));
    painter.drawPath(capsule);
    strokeCapsule(painter, track,
                  on ? QBrush(white(0.25)) : QBrush(tokenColor(Surface::controlStroke(), this)));
    // Painted before the knob, so that the knob covers the inner part of its own shadow.
    paintSoftShadow(painter, knob, black(0.25), 2, QPointF(0, 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(knob);
  });
  ring_.paint(painter, track);
}

}  // namespace crandle::ui
