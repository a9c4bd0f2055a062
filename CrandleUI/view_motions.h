#ifndef TARVIK_CRANDLEUI_VIEW_MOTIONS_H_
#define TARVIK_CRANDLEUI_VIEW_MOTIONS_H_

// Small motions any widget can take, each through the widget's one MotionEffect (made on
// first use and shared by them):
// - `arrive`: the widget fades in while it rises 8 px into place when it is first shown,
//   staggered by its place in a list; once only while the widget lives; at once where the
//   environment is offscreen; in place and all together under Reduce Motion.
// - `Bump`: a short springy swell to a peak scale each time a watched value changes; nothing
//   under Reduce Motion.
// - `hoverLift`: under the pointer a 5 % white highlight of the given corner radius, a 1.02
//   scale and a soft shadow, in and out in 0.12 s; under Reduce Motion the highlight only.
// - `grows`: a picture of one widget grows or shrinks into the frame of another on the grow
//   or shrink spring; nothing under Reduce Motion.
// Main thread only.

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"

class QWidget;

namespace crandle::ui {

class MotionEffect;

// The widget's MotionEffect: the one installed, else a new one.
MotionEffect* motionEffectOf(QWidget* widget);

// Makes `widget` arrive as item `index` of its list; a second call does nothing.
void arrive(QWidget* widget, int index);
// Whether the widget's arrival has started (or it was shown at once).
bool hasArrived(const QWidget* widget);

class BumpMotion : public QObject {
 public:
  BumpMotion(QWidget* widget, double scale);

  // Starts the bump afresh, unless Reduce Motion holds.
  void play();
  bool isBumping() const;

 private:
  void frame();

  QWidget* widget_;
  double peak_;
  std::shared_ptr<Clock> clock_;
  std::optional<double> startedAt_;
  std::unique_ptr<ClockTicket> frames_;
};

// Bumps `widget` once for each change of a watched value, never for the one it started with.
template <class Trigger>
class Bump final : public BumpMotion {
 public:
  Bump(QWidget* widget, Trigger trigger, double scale)
      : BumpMotion(widget, scale), last_(std::move(trigger)) {}

  void setTrigger(const Trigger& trigger) {
    if (trigger == last_) return;
    last_ = trigger;
    play();
  }

 private:
  Trigger last_;
};

// Lifts `widget` under the pointer; a second call does nothing.
void hoverLift(QWidget* widget, double radius);

// Flies a picture of `source` into the frame of `target` (both in one window), growing on
// the grow spring, or shrinking on the shrink spring when `shrinking`. Returns whether it
// flies (never under Reduce Motion, or without a shared window).
bool grows(QWidget* source, QWidget* target, bool shrinking = false);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_VIEW_MOTIONS_H_
