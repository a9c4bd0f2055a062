/*
 * Works out the value of a repeating animation from elapsed clock time and decides when it runs.
 * The setters here change one condition and call update, which compares the conditions with
 * startedAt_ to start or stop the loop. Nothing is stepped between reads: value subtracts
 * startedAt_ from the clock.
 */
#include "CrandleUI/logic/loop_runner.h"

#include <cmath>

#include "CrandleKit/look/motion_maths.h"

namespace crandle::ui {

double Loop::value(double seconds) const {
  // The negated test also catches a NaN duration.
  if (!(duration > 0)) return from;
  const double cycles = std::max(seconds, 0.0) / duration;
  double fraction = cycles - std::floor(cycles);
  // Odd cycles run backwards: with a duration of 2, second 2.5 is 1.25 cycles, so the fraction
  // 0.25 becomes 0.75.
  if (autoreverses && static_cast<long long>(std::floor(cycles)) % 2 == 1) fraction = 1 - fraction;
  const double eased = curve ? curveProgress(*curve, fraction) : fraction;
  return from + (to - from) * eased;
}

LoopRunner::LoopRunner(std::shared_ptr<Clock> clock, std::optional<Loop> loop, bool reduceMotion,
                       std::function<void()> changed)
    : clock_(std::move(clock)),
      loop_(std::move(loop)),
      reduceMotion_(reduceMotion),
      changed_(std::move(changed)) {}

void LoopRunner::setLoop(std::optional<Loop> loop) {
  loop_ = std::move(loop);
  expired_ = false;
  update(true);
}

void LoopRunner::setReduceMotion(bool reduce) {
  if (reduce == reduceMotion_) return;
  reduceMotion_ = reduce;
  update(false);
}

void LoopRunner::setVisible(bool visible) {
  visible_ = visible;
  update(false);
}

double LoopRunner::value() const {
  if (!loop_) return 0;
  if (!startedAt_) return loop_->from;
  return loop_->value(clock_->now() - *startedAt_);
}

void LoopRunner::update(bool restart) {
  const bool wasLooping = isLooping();
  if (restart) {
    startedAt_.reset();
    deadline_.reset();
  }
  const bool mayRun = loop_ && !reduceMotion_ && !expired_ && visible_;
  if (mayRun && !startedAt_) {
    startedAt_ = clock_->now();
    if (stopsAfter_ && !deadline_) deadline_ = clock_->after(*stopsAfter_, [this] { expire(); });
  } else if (!mayRun) {
    // deadline_ stays, so a loop shown again keeps its old deadline.
    startedAt_.reset();
  }
  if ((wasLooping || isLooping() || restart) && changed_) changed_();
}

void LoopRunner::expire() {
  expired_ = true;
  deadline_.reset();
  update(false);
}

}  // namespace crandle::ui
