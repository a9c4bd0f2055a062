/*
 * Blocks a thread in `take` until its bytes fit the budget, and returns them when the `Share` is
 * destroyed.
 */
#include "TarvikCore/scan/read_budget.h"

namespace tarvik {

ReadBudget::Share::~Share() { budget_.giveBack(bytes_); }

ReadBudget::Share ReadBudget::take(std::int64_t bytes) {
  base::MutexLock guard(lock_);
  while (shares_ != 0 && held_ + bytes > limit_) guard.wait(changed_);
  held_ += bytes;
  ++shares_;
  return Share(*this, bytes);
}

std::int64_t ReadBudget::held() const {
  base::MutexLock guard(lock_);
  return held_;
}

void ReadBudget::giveBack(std::int64_t bytes) {
  {
    base::MutexLock guard(lock_);
    held_ -= bytes;
    --shares_;
  }
  // Waiters want different amounts, so all must wake and test again for themselves.
  changed_.notify_all();
}

}  // namespace tarvik
