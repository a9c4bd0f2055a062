#ifndef TARVIK_CRANDLEUI_MOTION_PIECES_H_
#define TARVIK_CRANDLEUI_MOTION_PIECES_H_

// Four small motions of the family look: a pulsing dot and a pulsing symbol (PulseDot,
// PulseGlyph), dashes flowing along a line (FlowDashes), a check that draws itself in a
// growing disc (CheckDraw) and a light band that sweeps across a view when a value changes
// (Shimmer). The looping ones run in a LoopLayerView, so they loop only while seen and never
// under Reduce Motion. Where the environment is offscreen (UiEnv) each draws its still form:
// a plain dot, a still symbol, a still dashed line, a finished check, and no shimmer at all.
// They take no clicks. Colours resolve in the environment's appearance at paint time. Main
// thread only.

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/loop_layer_view.h"

namespace crandle::ui {

// A piece drawn either by its loop layer or, offscreen, as a still form. The layer follows
// the environment's offscreen flag and Reduce Motion each time the piece is shown.
class LoopPiece : public QWidget {
 public:
  LoopLayerView* layer() const { return layer_; }

 protected:
  // A piece of a fixed size, or of the size its parent's layout gives it.
  LoopPiece(std::optional<QSize> size, std::optional<Loop> loop, QWidget* parent);
  // Paints the piece at the loop's `value` while it loops, else (nothing) at rest.
  virtual void paintAt(QPainter& painter, std::optional<double> value) const = 0;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void follow();

  LoopLayerView* layer_;
};

// An accent circle whose opacity pulses from 1 to 0.35 and back (0.9 s each way).
class PulseDot final : public LoopPiece {
 public:
  explicit PulseDot(double size, QWidget* parent = nullptr);

 protected:
  void paintAt(QPainter& painter, std::optional<double> value) const override;
};

// One of the kit's symbols, heavy, swelling from 0.94 to 1.08 and brightening from 0.75 to 1
// over 1.1 s each way, in a square of 1.4 × `size`. An unknown symbol draws nothing.
class PulseGlyph final : public LoopPiece {
 public:
  PulseGlyph(std::string symbol, double size, TwoTone color, QWidget* parent = nullptr);

 protected:
  void paintAt(QPainter& painter, std::optional<double> value) const override;

 private:
  std::string symbol_;
  double size_;
  TwoTone color_;
};

// Dashes of 3 and gaps of 11 (in pixels) along the line from `from` to `to` (unit points of
// the view, y down), flowing from `from` towards `to` at 14 × `cyclesPerSecond` pixels a
// second; still at 0 cycles.
class FlowDashes final : public LoopPiece {
 public:
  // The dashes' colour, asked of the view at each paint, so that one taken from the
  // environment (the accent) follows a change while the view lives.
  using Color = std::function<TwoTone(const QWidget& view)>;

  FlowDashes(QPointF from, QPointF to, TwoTone color, double cyclesPerSecond, double lineWidth,
             QWidget* parent = nullptr);
  FlowDashes(QPointF from, QPointF to, Color color, double cyclesPerSecond, double lineWidth,
             QWidget* parent = nullptr);

  // Replaces the loop only when the rate differs from the running one.
  void setCyclesPerSecond(double cyclesPerSecond);
  // The line in the view's coordinates.
  QLineF line() const;

 protected:
  void paintAt(QPainter& painter, std::optional<double> value) const override;

 private:
  QPointF from_, to_;
  Color color_;
  double lineWidth_;
};

// A check mark that draws itself in a disc of a gradient from `top` (at the top) to `bottom`,
// stroked in `ink`, on each `play`: the disc grows from 0.6 with the pop spring while the
// stroke draws in 0.35 s; under Reduce Motion the disc only fades in (0.15 s) with the check
// whole. Invisible before the first play. It reads no colours of its own: its host hands them
// in. Motion runs on the clock of the environment it is made in.
class CheckDrawView final : public QWidget {
 public:
  CheckDrawView(QColor top, QColor bottom, QColor ink, bool reduceMotion,
                QWidget* parent = nullptr);

  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduceMotion) { reduceMotion_ = reduceMotion; }
  // Repaints in the new colours (only when they differ); never plays.
  void setColors(QColor top, QColor bottom, QColor ink);
  // Sets the finished state and starts the motion into it.
  void play();
  // The finished state is set: stroke whole, disc at full size and opacity.
  bool isDrawn() const;
  int plays() const { return plays_; }
  bool moving() const;

  // The check in a disc square: (0.29, 0.52) → (0.44, 0.37) → (0.72, 0.65) of its side, in
  // coordinates whose y grows upwards from the square's bottom, turned into y-down ones.
  static QPainterPath checkPath(const QRectF& disc);
  static double lineWidth(double side);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF disc() const;

  QColor top_, bottom_, ink_;
  bool reduceMotion_;
  std::shared_ptr<Clock> clock_;
  Tween opacity_{0}, scale_{1}, stroke_{0};
  int plays_ = 0;
  std::unique_ptr<ClockTicket> frames_;
};

// The family's self-drawing check in the environment's accent, `size` square: a
// CheckDrawView that plays once, on the clock's next turn after it is made, and follows later
// changes of the accent, the appearance and Reduce Motion without playing again. Offscreen it
// is the finished check, still.
class CheckDraw final : public QWidget {
 public:
  explicit CheckDraw(double size, QWidget* parent = nullptr);

  CheckDrawView* view() const { return view_; }
  bool isDrawn() const { return view_->isDrawn(); }
  int plays() const { return view_->plays(); }
  bool moving() const { return view_->moving(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Hands the environment's colours and Reduce Motion to the view.
  void follow();

  CheckDrawView* view_;
  std::unique_ptr<ClockTicket> firstPlay_;
};

// A light band that crosses the view once from left to right (0.45 s) on each `sweep`; not
// under Reduce Motion and not offscreen. At rest it draws nothing.
class ShimmerView : public QWidget {
 public:
  explicit ShimmerView(QWidget* parent = nullptr);

  void sweep();
  int sweeps() const { return sweeps_; }
  bool isSweeping() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<Clock> clock_;
  Tween progress_{1};
  int sweeps_ = 0;
  std::unique_ptr<ClockTicket> frames_;
};

// Sweeps once for each change of a watched value, never for the value it started with.
template <class Trigger>
class Shimmer final : public ShimmerView {
 public:
  Shimmer(Trigger trigger, QWidget* parent = nullptr)
      : ShimmerView(parent), last_(std::move(trigger)) {}

  void setTrigger(const Trigger& trigger) {
    if (trigger == last_) return;
    last_ = trigger;
    sweep();
  }

 private:
  Trigger last_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_MOTION_PIECES_H_
