/*
 * Animates widgets by writing time-dependent values into the one MotionEffect they carry. Each
 * motion holds its start or target values, reads them at its clock's current time and lets
 * runFrames repeat the step until nothing moves. Arrival writes the effect's opacity and offset,
 * the hover lift its scale and shadows, and the bump its scale. A grow flight leaves the effect
 * alone and paints a picture on an overlay of the window instead.
 */
#include "CrandleUI/view_motions.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "CrandleUI/logic/view_motions.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// These names are what findChild tells the helpers by: their classes declare no Q_OBJECT, so a
// search by type alone would match other child objects too.
const char kArrivalName[] = "crandle-arrival";
const char kHoverName[] = "crandle-hover-lift";

// Runs `step` on each frame of `clock` while `moving` holds, and once more at the end.
void runFrames(std::unique_ptr<ClockTicket>& frames, Clock& clock, std::function<void()> step,
               std::function<bool()> moving) {
  // Steps at once, so the first state does not wait for a frame.
  step();
  if (!moving()) {
    frames.reset();
    return;
  }
  // A loop already running is kept with the closures it was given first. Callers therefore pass
  // closures that read members, so that a new target or start time reaches the running loop.
  if (!frames)
    frames = clock.everyFrame([&frames, step, moving] {
      // Stepping before the test means that the final values are applied before the loop ends.
      step();
      if (!moving()) frames.reset();
    });
}

// Hides its widget until first shown, then brings it into place.
class ArrivalMotion final : public QObject {
 public:
  // A widget that is already visible gets no Show event to wait for, so it starts right here.
  ArrivalMotion(QWidget* widget, int index) : QObject(widget), widget_(widget), index_(index) {
    setObjectName(kArrivalName);
    effect_ = motionEffectOf(widget);
    widget->installEventFilter(this);
    if (widget->isVisible())
      start();
    else
      hide();
  }

  bool started() const { return started_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // started_ keeps a widget that is hidden and shown again from arriving twice.
    if (watched == widget_ && event->type() == QEvent::Show && !started_) start();
    return QObject::eventFilter(watched, event);
  }

 private:
  // Makes the widget transparent but does not hide it in Qt's sense, so it keeps its place in the
  // layout and can still receive the Show event that starts it.
  void hide() {
    const Arrival plan = arrivalOf(index_, UiEnv::reduceMotion(widget_));
    effect_->setOpacity(0);
    effect_->setOffset(QPointF(0, plan.hiddenOffset));
  }

  void start() {
    started_ = true;
    if (UiEnv::offscreen(widget_)) {
      effect_->setOpacity(1);
      effect_->setOffset({});
      return;
    }
    const Arrival plan = arrivalOf(index_, UiEnv::reduceMotion(widget_));
    // Looked up at the start and not in the constructor, so a clock set on the widget or a parent
    // in between is used.
    clock_ = UiEnv::clock(widget_);
    effect_->setOpacity(0);
    effect_->setOffset(QPointF(0, plan.hiddenOffset));
    opacity_ = Tween(0);
    offset_ = Tween(plan.hiddenOffset);
    delay_ = clock_->after(plan.delay, [this, plan] {
      // The tweens begin when the delay is over, so a late item in the list still plays its whole
      // animation.
      const double now = clock_->now();
      opacity_.moveTo(1, plan.animation, now);
      offset_.moveTo(0, plan.animation, now);
      // Opacity and offset start together on the same animation, so testing opacity alone is
      // enough to know when both are done.
      runFrames(
          frames_, *clock_,
          [this] {
            const double at = clock_->now();
            effect_->setOpacity(opacity_.value(at));
            effect_->setOffset(QPointF(0, offset_.value(at)));
          },
          [this] { return opacity_.moving(clock_->now()); });
    });
  }

  QWidget* widget_;
  int index_;
  MotionEffect* effect_;
  bool started_ = false;
  std::shared_ptr<Clock> clock_;
  Tween opacity_{1}, offset_{0};
  std::unique_ptr<ClockTicket> delay_, frames_;
};

// A highlight over its widget that lifts the widget under the pointer.
class HoverLifter final : public QWidget {
 public:
  HoverLifter(QWidget* widget, double radius)
      : QWidget(widget), widget_(widget), radius_(radius), clock_(UiEnv::clock(widget)) {
    setObjectName(kHoverName);
    // The overlay covers the widget, so without this it would take the clicks meant for what lies
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    effect_ = motionEffectOf(widget);
    setGeometry(widget->rect());
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
    show();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_) {
      if (event->type() == QEvent::Enter) hover(true);
      if (event->type() == QEvent::Leave) hover(false);
      // A child added later is stacked above this overlay and would cover the highlight, hence the
      // raise.
      if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded) {
        setGeometry(widget_->rect());
        raise();
      }
    }
    return QWidget::eventFilter(watched, event);
  }

  void paintEvent(QPaintEvent*) override {
    const double shown = highlight_.value(clock_->now());
    if (shown <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 0.5 rounds to the nearest alpha: fully shown, 0.05 * 255 + 0.5 is 13.25, which gives 13.
    painter.fillPath(roundedPath(QRectF(rect()), radius_),
                     QColor(255, 255, 255, int(0.05 * 255 * shown + 0.5)));
  }

 private:
  void hover(bool hovering) {
    clock_ = UiEnv::clock(widget_);
    const double now = clock_->now();
    // Under Reduce Motion the lift aims at 0 even on entering, which leaves just the highlight to
    // change.
    const bool lifted = hovering && !UiEnv::reduceMotion(widget_);
    highlight_.moveTo(hovering ? 1 : 0, Motion::press, now);
    lift_.moveTo(lifted ? 1 : 0, Motion::press, now);
    runFrames(
        frames_, *clock_, [this] { apply(); },
        [this] {
          const double at = clock_->now();
          return highlight_.moving(at) || lift_.moving(at);
        });
  }

  void apply() {
    const double lift = lift_.value(clock_->now());
    // At half lift the scale is 1.01 and the shadow has alpha 23, blur 5 and offset 2. At 0 the
    // shadow list is emptied.
    effect_->setScale(1 + 0.02 * lift);
    if (lift > 0)
      effect_->setShadows({ShapeShadow{roundedPath(QRectF(widget_->rect()), radius_),
                                       QColor(0, 0, 0, int(0.18 * 255 * lift + 0.5)), 10 * lift,
                                       QPointF(0, 4 * lift)}});
    else
      effect_->setShadows({});
    update();
  }

  QWidget* widget_;
  double radius_;
  MotionEffect* effect_;
  std::shared_ptr<Clock> clock_;
  Tween highlight_{0}, lift_{0};
  std::unique_ptr<ClockTicket> frames_;
};

// A picture of one widget flying into another's frame over their window.
class GrowFlight final : public QWidget {
 public:
  // Both frames are in the window's coordinates, which are also this overlay's, as it fills the
  // window from its origin.
  GrowFlight(QPixmap picture, QRectF from, QRectF to, Animation animation, QWidget* window)
      : QWidget(window),
        picture_(std::move(picture)),
        from_(from),
        to_(to),
        clock_(UiEnv::clock(window)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(window->rect());
    // Has to precede runFrames, which would otherwise find nothing moving and land the flight at
    // once.
    progress_.moveTo(1, animation, clock_->now());
    raise();
    show();
    runFrames(
        frames_, *clock_, [this] { update(); },
        [this] {
          const bool moving = progress_.moving(clock_->now());
          // The test for movement also ends the flight: the overlay removes itself, so nobody else
          // has to delete it.
          if (!moving) land();
          return moving;
        });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const double p = progress_.value(clock_->now());
    // Linear between the frames: from x 100 to 300, p of 0.25 gives 150. A p above 1 would carry
    // the picture past the target.
    const auto mix = [p](double a, double b) { return a + p * (b - a); };
    const QRectF frame(mix(from_.x(), to_.x()), mix(from_.y(), to_.y()),
                       mix(from_.width(), to_.width()), mix(from_.height(), to_.height()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(frame, picture_, QRectF(picture_.rect()));
  }

 private:
  // Gone from the screen at once; deleted once back in the event loop.
  void land() {
    hide();
    deleteLater();
  }

  QPixmap picture_;
  QRectF from_, to_;
  std::shared_ptr<Clock> clock_;
  Tween progress_{0};
  std::unique_ptr<ClockTicket> frames_;
};

QRectF frameIn(const QWidget* widget, const QWidget* window) {
  // mapTo needs `window` to be an ancestor of the widget or the widget itself; grows checks this
  // first by comparing windows.
  return QRectF(QPointF(widget->mapTo(window, QPoint(0, 0))), QSizeF(widget->size()));
}

}  // namespace

MotionEffect* motionEffectOf(QWidget* widget) {
  if (auto* effect = dynamic_cast<MotionEffect*>(widget->graphicsEffect())) return effect;
  auto* effect = new MotionEffect(widget);
  // The widget owns the effect, and setGraphicsEffect deletes one of another type. ArrivalMotion
  // and HoverLifter keep the returned pointer, so the effect must not be replaced while they live.
  widget->setGraphicsEffect(effect);
  return effect;
}

void arrive(QWidget* widget, int index) {
  // The helper stays as a child after its motion ends, and so marks the widget as done. Only
  // direct children count, as a descendant may have an arrival of its own.
  if (widget->findChild<ArrivalMotion*>(kArrivalName, Qt::FindDirectChildrenOnly)) return;
  new ArrivalMotion(widget, index);
}

bool hasArrived(const QWidget* widget) {
  const auto* arrival = widget->findChild<ArrivalMotion*>(kArrivalName, Qt::FindDirectChildrenOnly);
  return arrival && arrival->started();
}

BumpMotion::BumpMotion(QWidget* widget, double scale)
    : QObject(widget), widget_(widget), peak_(scale), clock_(UiEnv::clock(widget)) {}

void BumpMotion::play() {
  if (UiEnv::reduceMotion(widget_)) return;
  clock_ = UiEnv::clock(widget_);
  // Playing again in mid-bump just moves the start time; the running loop picks it up.
  startedAt_ = clock_->now();
  motionEffectOf(widget_);
  runFrames(
      frames_, *clock_, [this] { frame(); }, [this] { return isBumping(); });
}

bool BumpMotion::isBumping() const {
  return startedAt_ && clock_->now() - *startedAt_ < kBumpSeconds;
}

void BumpMotion::frame() {
  const double seconds = startedAt_ ? clock_->now() - *startedAt_ : kBumpSeconds;
  // The last step passes a time at or beyond kBumpSeconds, so what bumpScale returns there is the
  // scale the widget is left with.
  motionEffectOf(widget_)->setScale(bumpScale(seconds, peak_));
}

void hoverLift(QWidget* widget, double radius) {
  if (widget->findChild<HoverLifter*>(kHoverName, Qt::FindDirectChildrenOnly)) return;
  new HoverLifter(widget, radius);
}

bool grows(QWidget* source, QWidget* target, bool shrinking) {
  QWidget* window = target->window();
  if (UiEnv::reduceMotion(target) || source->window() != window) return false;
  // The picture is taken now, so later changes to the source do not show in flight. Neither widget
  // is hidden here; that is up to the caller.
  new GrowFlight(source->grab(), frameIn(source, window), frameIn(target, window),
                 shrinking ? Motion::shrink(false) : Motion::grow(false), window);
  return true;
}

}  // namespace crandle::ui
