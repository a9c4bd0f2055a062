#include "RimvaleCore/updates/swap_gate.h"

namespace rimvale {

void SwapGate::enter() {
  std::unique_lock guard(lock_);
  if (!busy_) {
    busy_ = true;
    return;
  }
  Waiter waiter;
  waiting_.push_back(&waiter);
  waiter.wake.wait(guard, [&waiter] { return waiter.admitted; });
}

void SwapGate::leave() {
  const std::lock_guard guard(lock_);
  if (waiting_.empty()) {
    busy_ = false;
    return;
  }
  // The gate stays busy: it passes to the first waiter.
  Waiter* const next = waiting_.front();
  waiting_.pop_front();
  next->admitted = true;
  next->wake.notify_one();
}

}  // namespace rimvale
