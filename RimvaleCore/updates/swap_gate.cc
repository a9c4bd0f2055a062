#include "RimvaleCore/updates/swap_gate.h"

namespace rimvale {

void SwapGate::enter() {
  base::MutexLock guard(lock_);
  if (!busy_) {
    busy_ = true;
    return;
  }
  Waiter waiter;
  waiting_.push_back(&waiter);
  while (!waiter.admitted) guard.wait(waiter.wake);
}

void SwapGate::leave() {
  const base::MutexLock guard(lock_);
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
