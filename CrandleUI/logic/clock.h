#ifndef TARVIK_CRANDLEUI_LOGIC_CLOCK_H_
#define TARVIK_CRANDLEUI_LOGIC_CLOCK_H_

// The one clock every animation and timer of the kit runs on. Widgets ask it for "now" and
// paint the value of their motion at that time; they ask for a frame tick only while
// something moves. The live form (CrandleUI/live_clock.h) is the steady clock with Qt timers;
// tests use ManualClock and step it. Main thread only.

#include <functional>
#include <memory>
#include <vector>

namespace crandle::ui {

// A pending timer or frame subscription; dropping it cancels it.
class ClockTicket {
 public:
  virtual ~ClockTicket() = default;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds on a monotonic scale.
  virtual double now() const = 0;
  // Runs `action` once, `seconds` from now (at once on the next turn when 0 or less), unless
  // the ticket is dropped first.
  virtual std::unique_ptr<ClockTicket> after(double seconds, std::function<void()> action) = 0;
  // Runs `tick` on every display frame while the ticket is held.
  virtual std::unique_ptr<ClockTicket> everyFrame(std::function<void()> tick) = 0;
};

// A clock that moves only when told. `advance` runs the timers that fall due in order of their
// time (each seeing `now()` at its own time), then one frame tick.
class ManualClock final : public Clock {
 public:
  double now() const override { return now_; }
  std::unique_ptr<ClockTicket> after(double seconds, std::function<void()> action) override;
  std::unique_ptr<ClockTicket> everyFrame(std::function<void()> tick) override;

  void advance(double seconds);
  // Timers not yet run and frame subscriptions held.
  int pendingTimers() const;
  int frameSubscribers() const;

  struct Entry;

 private:
  double now_ = 0;
  std::vector<std::shared_ptr<Entry>> timers_;
  std::vector<std::shared_ptr<Entry>> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_CLOCK_H_
