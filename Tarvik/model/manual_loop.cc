/*
 * Runs posted actions and timers by hand on a clock that only advance moves. The posted queue has
 * a lock; the timers and the clock have none and belong to the thread driving the loop. A timer's
 * Entry is held by the list and weakly by its handle, and its live flag falls when the handle is
 * dropped or the timer runs.
 */
#include "Tarvik/model/manual_loop.h"

#include <algorithm>

namespace tarvik {

struct ManualLoop::Entry {
  double due;
  std::uint64_t order;
  std::function<void()> action;
  bool live = true;
};

namespace {

class ManualTimer final : public LoopTimer {
 public:
  explicit ManualTimer(std::weak_ptr<ManualLoop::Entry> entry) : entry_(std::move(entry)) {}
  ~ManualTimer() override {
    if (auto entry = entry_.lock()) entry->live = false;
  }

 private:
  std::weak_ptr<ManualLoop::Entry> entry_;
};

}  // namespace

void ManualLoop::post(std::function<void()> action) {
  const base::MutexLock hold(postedLock_);
  posted_.push_back(std::move(action));
}

std::unique_ptr<LoopTimer> ManualLoop::after(double seconds, std::function<void()> action) {
  auto entry =
      std::make_shared<Entry>(Entry{now_ + std::max(seconds, 0.0), setCount_++, std::move(action)});
  timers_.push_back(entry);
  return std::make_unique<ManualTimer>(entry);
}

void ManualLoop::runUntilIdle() {
  while (true) {
    std::function<void()> action;
    {
      // Held only while taking the action out, so the action itself can post without meeting a
      // held lock.
      const base::MutexLock hold(postedLock_);
      if (posted_.empty()) return;
      action = std::move(posted_.front());
      posted_.pop_front();
    }
    action();
  }
}

std::shared_ptr<ManualLoop::Entry> ManualLoop::nextDue(double until) const {
  std::shared_ptr<Entry> next;
  for (const auto& entry : timers_) {
    if (!entry->live || entry->due > until) continue;
    if (!next || std::pair(entry->due, entry->order) < std::pair(next->due, next->order)) {
      next = entry;
    }
  }
  return next;
}

void ManualLoop::advance(double seconds) {
  const double until = now_ + std::max(seconds, 0.0);
  runUntilIdle();
  // Asked anew each turn, as actions may set or drop timers. In an advance from 0 to 5, a timer
  // set at 2 for 1 second runs at 3.
  while (auto entry = nextDue(until)) {
    now_ = std::max(now_, entry->due);
    // Retired before its action runs, so the action does not find its own entry pending.
    entry->live = false;
    std::erase(timers_, entry);
    auto action = std::move(entry->action);
    action();
    runUntilIdle();
  }
  std::erase_if(timers_, [](const auto& entry) { return !entry->live; });
  now_ = until;
}

std::size_t ManualLoop::pendingTimers() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(timers_, [](const auto& entry) { return entry->live; }));
}

}  // namespace tarvik
