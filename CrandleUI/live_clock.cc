/*
 * Measures time and runs callbacks on Qt timers, so callbacks need a running event loop. A
 * subscription lasts as long as the ticket its caller holds: dropping a one-shot ticket destroys
 * its timer, while dropping a frame ticket marks a record shared with the clock as dead, and the
 * next tick removes it.
 */
#include "CrandleUI/live_clock.h"

#include <algorithm>

namespace crandle::ui {

struct LiveClock::Frame {
  std::function<void()> tick;
  bool alive = true;
};

namespace {

class TimerTicket final : public ClockTicket {
 public:
  TimerTicket(double seconds, std::function<void()> action) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [action = std::move(action)] { action(); });
    // A negative delay counts as 0, and a part of a millisecond is cut off: 0.0015 s becomes 1 ms.
    timer_.start(static_cast<int>(std::max(seconds, 0.0) * 1000));
  }

 private:
  QTimer timer_;
};

class FrameTicket final : public ClockTicket {
 public:
  explicit FrameTicket(std::shared_ptr<LiveClock::Frame> frame) : frame_(std::move(frame)) {}
  ~FrameTicket() override { frame_->alive = false; }

 private:
  std::shared_ptr<LiveClock::Frame> frame_;
};

}  // namespace

LiveClock::LiveClock() {
  elapsed_.start();
  frameTimer_.setInterval(16);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&frameTimer_, &QTimer::timeout, [this] { tick(); });
}

std::shared_ptr<LiveClock> LiveClock::shared() {
  static const std::shared_ptr<LiveClock> clock = std::make_shared<LiveClock>();
  return clock;
}

double LiveClock::now() const { return static_cast<double>(elapsed_.nsecsElapsed()) / 1e9; }

std::unique_ptr<ClockTicket> LiveClock::after(double seconds, std::function<void()> action) {
  return std::make_unique<TimerTicket>(seconds, std::move(action));
}

std::unique_ptr<ClockTicket> LiveClock::everyFrame(std::function<void()> tick) {
  auto frame = std::make_shared<Frame>(Frame{std::move(tick)});
  frames_.push_back(frame);
  if (!frameTimer_.isActive()) frameTimer_.start();
  return std::make_unique<FrameTicket>(std::move(frame));
}

void LiveClock::tick() {
  std::erase_if(frames_, [](const auto& frame) { return !frame->alive; });
  // The walk uses a copy because a callback may call everyFrame, and growing frames_ would
  // invalidate the iterators. A subscription added that way first ticks at the next timeout, and
  // the alive test skips one whose ticket an earlier callback dropped.
  const auto frames = frames_;
  for (const auto& frame : frames)
    if (frame->alive) frame->tick();
  // Sweeps again for tickets dropped during the walk, so the timer stops now and not one idle
  // timeout later; everyFrame restarts it.
  std::erase_if(frames_, [](const auto& frame) { return !frame->alive; });
  if (frames_.empty()) frameTimer_.stop();
}

}  // namespace crandle::ui
