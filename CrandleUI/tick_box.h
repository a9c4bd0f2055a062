#ifndef TARVIK_CRANDLEUI_TICK_BOX_H_
#define TARVIK_CRANDLEUI_TICK_BOX_H_

// The kit's 17 × 17 tick box in two forms that share one drawing of the mark:
// - TickBox shows a three-state TickState its owner hands in and calls the owner's action
//   once per click; a click never changes the drawing by itself. To assistive technologies it
//   is a check box whose value is "Ticked", "Not ticked" or "Some ticked", checked only when
//   on, named by its label (a box made from a Boolean has none).
// - TickBoxToggle draws an on-off setting as a tick box and its label; a click anywhere on
//   the row flips it. It speaks "On" or "Off" and always draws the mark's enabled look.
// A new state animates the mark with Motion::snappyFor. Neither takes focus on a click, so
// clicking a row's box leaves the keyboard with its list. Main thread only.

#include <QAbstractButton>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "CrandleKit/lists/tick_state.h"
#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/paint_cache.h"

namespace crandle::ui {

// The mark's motion from the state drawn before to the state drawn now: the new look fades
// in over the old one.
class TickMarkMotion {
 public:
  explicit TickMarkMotion(TickState state) : from_(state), to_(state) {}

  // Starts the change on the widget's clock, repainting it on each frame while it moves.
  void moveTo(TickState state, QWidget* widget);
  // Paints the mark in the 17 × 17 square whose top left is `at`.
  void paint(QPainter& painter, QPointF at, bool enabled, const QWidget* widget) const;

  TickState state() const { return to_; }
  bool moving() const;
  // The animation of the last change; nothing before the first.
  const std::optional<Animation>& animation() const { return animation_; }

 private:
  TickState from_;
  TickState to_;
  Tween mix_{1};
  std::optional<Animation> animation_;
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<ClockTicket> frames_;
};

class TickBox final : public QAbstractButton {
  Q_OBJECT

 public:
  TickBox(const QString& label, TickState state, bool enabled, std::function<void()> toggle,
          QWidget* parent = nullptr);
  // A box for a Boolean: true is on, false off; it has no label.
  TickBox(bool on, bool enabled, std::function<void()> toggle, QWidget* parent = nullptr);

  const std::optional<QString>& label() const { return label_; }
  TickState state() const { return mark_.state(); }
  // Shows a new state handed in by the owner, with motion.
  void setState(TickState state);
  // Shows another item, as a list that reuses its rows does: a new label and `state` at once,
  // without motion.
  void showItem(const QString& label, TickState state);
  const TickMarkMotion& mark() const { return mark_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;

 private:
  std::optional<QString> label_;
  TickMarkMotion mark_;
  PaintCache cache_;
};

class TickBoxToggle final : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kGap = 8;

  explicit TickBoxToggle(const QString& label, QWidget* parent = nullptr);

  void setLabelHidden(bool hidden);
  bool labelHidden() const { return labelHidden_; }
  // "On" or "Off" from the kit's texts.
  QString stateText() const;
  const TickMarkMotion& mark() const { return mark_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool labelHidden_ = false;
  TickMarkMotion mark_{TickState::off};
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_TICK_BOX_H_
