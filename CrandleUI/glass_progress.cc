/*
 * Draws a progress bar whose fill glides to each new value and reports that value to assistive
 * tools. setValue turns the value into a fraction, aims a tween at it and asks a clock for frames,
 * each of which repaints until the tween rests. Painting reads the tween, while accessibility
 * reads the target fraction, so a tool hears the final value while the fill is still moving.
 */
#include "CrandleUI/glass_progress.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <cmath>
#include <vector>

#include "CrandleUI/logic/glass_progress.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// A progress bar named by the title, with the shown fraction as its value out of 1.
class ProgressAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ProgressAccessible(GlassProgress* bar)
      : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

  // QAccessibleWidget knows nothing of the value interface added here, so it must be handed out by
  // name.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return bar()->title();
    if (kind == QAccessible::Value) return QString::number(bar()->fraction());
    return QAccessibleWidget::text(kind);
  }

  QVariant currentValue() const override { return bar()->fraction(); }
  // Progress is read-only to assistive tools.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 1.0; }
  QVariant minimumValue() const override { return 0.0; }
  QVariant minimumStepSize() const override { return 0.0; }

 private:
  const GlassProgress* bar() const { return static_cast<const GlassProgress*>(widget()); }
};

QAccessibleInterface* progressAccessible(const QString& key, QObject* object) {
  // Qt passes the meta-object's class name, namespace included. Renaming the class or its
  // namespace needs the same change here, or the bar loses this interface.
  if (key == QLatin1String("crandle::ui::GlassProgress"))
    if (auto* bar = qobject_cast<GlassProgress*>(object)) return new ProgressAccessible(bar);
  return nullptr;
}

}  // namespace

GlassProgress::GlassProgress(const QString& title, double value, double height, QWidget* parent)
    : QWidget(parent),
      title_(title),
      value_(value),
      height_(height),
      shown_(progressFraction(value)),
      glow_(new MotionEffect(this)) {
  static const bool installed = [] {
    QAccessible::installFactory(progressAccessible);
    return true;
  }();
  (void)installed;
  // The widget takes ownership of the effect; glow_ is only a way to reach it.
  setGraphicsEffect(glow_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(title);
}

double GlassProgress::fraction() const { return progressFraction(value_); }

void GlassProgress::setValue(double value) {
  const double before = fraction();
  value_ = value;
  // Two values with the same fraction look alike, so the new value is kept but nothing moves and
  // no event is sent.
  if (fraction() == before) return;
  // The clock is looked up again only while no frames are running. A move under way has to be
  // timed by the clock it started on.
  if (!frames_) clock_ = UiEnv::clock(this);
  shown_.moveTo(fraction(), Motion::fillFor(UiEnv::reduceMotion(this)), clock_->now());
  // A move begun during another goes on with the ticket already held, and a change without motion
  // asks for none.
  if (!frames_ && shown_.moving(clock_->now()))
    frames_ = clock_->everyFrame([this] {
      // Repaints before checking for the end, so the frame on which the move finishes is drawn
      // too.
      update();
      if (!shown_.moving(clock_->now())) frames_.reset();
    });
  QAccessibleValueChangeEvent change(this, fraction());
  QAccessible::updateAccessibility(&change);
  update();
}

// Before the first change there is no clock and nothing can be moving, so the tween's target is
// used.
double GlassProgress::fillWidth() const {
  const double now = clock_ ? clock_->now() : 0;
  return progressFillWidth(clock_ ? shown_.value(now) : shown_.target(), width(), height_);
}

bool GlassProgress::moving() const { return clock_ && shown_.moving(clock_->now()); }

QSize GlassProgress::sizeHint() const { return QSize(120, static_cast<int>(std::ceil(height_))); }

// The smallest width equals the height, since the fill is never narrower than that.
QSize GlassProgress::minimumSizeHint() const {
  const int high = static_cast<int>(std::ceil(height_));
  return QSize(high, high);
}

void GlassProgress::paintEvent(QPaintEvent*) {
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  // Centres the exact height within the whole-pixel widget: a bar 4.5 high in a widget 5 high
  // starts at 0.25.
  const QRectF track(0, (height() - height_) / 2, width(), height_);
  const QRectF fill(track.left(), track.top(), fillWidth(), height_);
  const QPainterPath fillShape = capsulePath(fill);
  // The glow spreads beyond the fill, and this widget's own painter is clipped to the widget, so
  // the effect is asked to draw it.
  glow_->requestShadows({{fillShape, faded(qColor(accent.top.resolve(match)), 0.45), 4, {}}});

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintInBands(painter, rect(), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokenColor(Surface::control(), this));
    painter.drawPath(capsulePath(track));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tokenColor(Surface::controlStroke(), this), 1));
    painter.drawPath(capsulePath(strokeInside(track)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentGradient(accent, match, fill));
    painter.drawPath(fillShape);
  });
}

}  // namespace crandle::ui
