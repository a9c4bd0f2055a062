/*
 * Keeps one permission's flag current by sending the poll, the nudges and direct calls through the
 * same refresh. A refresh tests, publishes a new value, updates the memory, reports the change and
 * finally starts or drops the poll.
 */
#include "CrandleUI/logic/grant_monitor.h"

namespace crandle::ui {

GrantMonitor::GrantMonitor(Permission permission, std::function<bool()> test,
                           std::shared_ptr<Defaults> memory, std::shared_ptr<Clock> clock)
    : permission_(std::move(permission)),
      test_(std::move(test)),
      memory_(std::move(memory)),
      clock_(std::move(clock)) {
  granted_ = test_();
  if (memory_) GrantMemory::seen(permission_, granted_, *memory_);
  watch_.observe(granted_);
  updateTimer();
}

void GrantMonitor::refresh() {
  const bool now = test_();
  if (now != granted_) {
    granted_ = now;
    if (onPublish_) onPublish_(now);
  }
  if (memory_) GrantMemory::seen(permission_, now, *memory_);
  if (const auto change = watch_.observe(now); change && onChange_) onChange_(*change);
  updateTimer();
}

void GrantMonitor::nudge() {
  const std::uint64_t id = nextNudge_++;
  // Each ticket is kept under its own id, so a second nudge doesn't replace the first.
  nudges_[id] = clock_->after(kNudgeDelay, [this, id] {
    nudges_.erase(id);
    refresh();
  });
}

bool GrantMonitor::lostAtLaunch() {
  if (!memory_) return false;
  return GrantMemory::lostAtLaunch(permission_, test_(), *memory_);
}

void GrantMonitor::updateTimer() {
  if (granted_) {
    poll_.reset();
    return;
  }
  if (poll_) return;
  poll_ = clock_->after(kPollInterval, [this] {
    // Cleared before the refresh because updateTimer starts no timer while one is set; otherwise
    // polling would end after one test.
    poll_.reset();
    refresh();
  });
}

}  // namespace crandle::ui
