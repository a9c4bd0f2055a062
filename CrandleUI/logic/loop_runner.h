#ifndef TARVIK_CRANDLEUI_LOGIC_LOOP_RUNNER_H_
#define TARVIK_CRANDLEUI_LOGIC_LOOP_RUNNER_H_

// When an endless loop runs: only while it is set, Reduce Motion is off, it has not expired
// and its view can be seen. An optional deadline (`stopsAfter`) counts clock time from the
// first start after the last restart, hidden time included, and ends the loop for good until
// the loop is set again. Each start begins the loop from its beginning. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"

namespace crandle::ui {

// One looping animation of a number: from `from` to `to` in `duration` seconds on a curve
// (linear without one), then again from the start, or back again when it autoreverses.
struct Loop {
  double from = 0;
  double to = 1;
  double duration = 1;
  std::optional<MotionCurve> curve;
  bool autoreverses = false;

  // The value `seconds` after the loop started.
  double value(double seconds) const;

  friend bool operator==(const Loop&, const Loop&) = default;
};

class LoopRunner {
 public:
  // `changed` runs after each start and stop, so the owner can repaint.
  LoopRunner(std::shared_ptr<Clock> clock, std::optional<Loop> loop, bool reduceMotion,
             std::function<void()> changed = {});

  // Stores the loop, clears the expiry, drops the running loop and its deadline, then starts
  // it afresh when it may run.
  void setLoop(std::optional<Loop> loop);
  // Re-evaluates only when the value changes.
  void setReduceMotion(bool reduce);
  // Takes effect at the next start.
  void setStopsAfter(std::optional<double> seconds) { stopsAfter_ = seconds; }
  // Whether the view can be seen (shown, in a window that is visible, not minimised and
  // exposed); re-evaluates.
  void setVisible(bool visible);

  const std::optional<Loop>& loop() const { return loop_; }
  bool reduceMotion() const { return reduceMotion_; }
  std::optional<double> stopsAfter() const { return stopsAfter_; }
  bool expired() const { return expired_; }
  bool isLooping() const { return startedAt_.has_value(); }
  // The loop's value now: its animated value while looping, else its start value (0 without
  // a loop).
  double value() const;
  const std::shared_ptr<Clock>& clock() const { return clock_; }

 private:
  void update(bool restart);
  void expire();

  std::shared_ptr<Clock> clock_;
  std::optional<Loop> loop_;
  bool reduceMotion_;
  std::function<void()> changed_;
  std::optional<double> stopsAfter_;
  bool expired_ = false;
  bool visible_ = false;
  std::optional<double> startedAt_;
  std::unique_ptr<ClockTicket> deadline_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_LOOP_RUNNER_H_
