/*
 * Runs timers and frame ticks by hand. The clock's lists and the tickets share each entry: a
 * dropped ticket only marks its entry dead, and `advance` sweeps dead entries out before it picks
 * what to run.
 */
#include "CrandleUI/logic/clock.h"

#include <algorithm>
#include <limits>

namespace crandle::ui {

struct ManualClock::Entry {
  double due = 0;
  std::function<void()> action;
  bool alive = true;
};

namespace {

class ManualTicket final : public ClockTicket {
 public:
  explicit ManualTicket(std::shared_ptr<ManualClock::Entry> entry) : entry_(std::move(entry)) {}
  // Only marks the entry, so a ticket may be dropped inside a running action without changing the
  // lists being worked on.
  ~ManualTicket() override { entry_->alive = false; }

 private:
  std::shared_ptr<ManualClock::Entry> entry_;
};

void dropDead(std::vector<std::shared_ptr<ManualClock::Entry>>& entries) {
  std::erase_if(entries, [](const auto& entry) { return !entry->alive; });
}

}  // namespace

std::unique_ptr<ClockTicket> ManualClock::after(double seconds, std::function<void()> action) {
  auto entry = std::make_shared<Entry>(Entry{now_ + std::max(seconds, 0.0), std::move(action)});
  timers_.push_back(entry);
  return std::make_unique<ManualTicket>(std::move(entry));
}

std::unique_ptr<ClockTicket> ManualClock::everyFrame(std::function<void()> tick) {
  auto entry = std::make_shared<Entry>(Entry{0, std::move(tick)});
  frames_.push_back(entry);
  return std::make_unique<ManualTicket>(std::move(entry));
}

void ManualClock::advance(double seconds) {
  const double end = now_ + std::max(seconds, 0.0);
  // The earliest timer is looked up afresh each round because an action may add or cancel timers.
  // From 0, a timer at 1 that sets another 1 later runs at 1 and 2 within advance(2.5).
  for (;;) {
    dropDead(timers_);
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const auto& a, const auto& b) { return a->due < b->due; });
    if (next == timers_.end() || (*next)->due > end) break;
    const std::shared_ptr<Entry> entry = *next;
    // Taken out before it runs, since the action may grow the list; `entry` keeps the action alive
    // meanwhile.
    timers_.erase(next);
    now_ = std::max(now_, entry->due);
    entry->alive = false;
    entry->action();
  }
  now_ = end;
  dropDead(frames_);
  // Ticks run over a copy: one subscribed during a tick waits for the next advance, one dropped is
  // skipped.
  const auto frames = frames_;
  for (const auto& frame : frames)
    if (frame->alive) frame->action();
}

int ManualClock::pendingTimers() const {
  return static_cast<int>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& e) { return e->alive; }));
}

int ManualClock::frameSubscribers() const {
  return static_cast<int>(
      std::count_if(frames_.begin(), frames_.end(), [](const auto& e) { return e->alive; }));
}

}  // namespace crandle::ui
