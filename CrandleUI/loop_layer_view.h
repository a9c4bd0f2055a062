#ifndef TARVIK_CRANDLEUI_LOOP_LAYER_VIEW_H_
#define TARVIK_CRANDLEUI_LOOP_LAYER_VIEW_H_

// The widget under every endless loop of the family look (pulsing dots, flowing dashes, the
// turning ring). It runs its loop (a LoopRunner) only while it can be seen: shown, in a window
// that is visible, exposed (Linux's stand-in for "not covered") and not minimised; under
// Reduce Motion never; after its deadline not until the loop is set again. Its `draw` paints
// the still content and the loop's current value. The mouse goes through it to what lies
// beneath. Main thread only.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "CrandleUI/logic/loop_runner.h"

class QWindow;

namespace crandle::ui {

class LoopLayerView final : public QWidget {
  Q_OBJECT

 public:
  // Paints the layer: `value` is the loop's value now (its start value while not looping).
  using Draw = std::function<void(QPainter& painter, const LoopLayerView& view, double value)>;

  // The clock is the parent's environment clock (UiEnv), or `clock` when given.
  LoopLayerView(std::optional<Loop> loop, bool reduceMotion, QWidget* parent = nullptr,
                std::shared_ptr<Clock> clock = nullptr);
  ~LoopLayerView() override;

  const std::optional<Loop>& loop() const { return runner_.loop(); }
  // Clears the expiry and restarts the loop (with a fresh deadline at its next start).
  void setLoop(std::optional<Loop> loop) { runner_.setLoop(std::move(loop)); }
  std::optional<double> stopsAfter() const { return runner_.stopsAfter(); }
  void setStopsAfter(std::optional<double> seconds) { runner_.setStopsAfter(seconds); }
  bool reduceMotion() const { return runner_.reduceMotion(); }
  void setReduceMotion(bool reduce) { runner_.setReduceMotion(reduce); }
  void setDraw(Draw draw);

  bool isLooping() const { return runner_.isLooping(); }
  bool expired() const { return runner_.expired(); }
  double loopValue() const { return runner_.value(); }
  // The window's device pixel ratio, or 2 without a window.
  double contentsScale() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow();
  void reevaluate();
  bool canBeSeen() const;
  void runnerChanged();

  LoopRunner runner_;
  Draw draw_;
  QPointer<QWidget> watchedWidget_;
  QPointer<QWindow> watchedWindow_;
  QMetaObject::Connection visibility_;
  std::unique_ptr<ClockTicket> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOOP_LAYER_VIEW_H_
