#include "TarvikCore/scan/read_budget.h"

namespace tarvik {

ReadBudget::Share::~Share() { budget_.giveBack(bytes_); }

ReadBudget::Share ReadBudget::take(std::int64_t bytes) {
  std::unique_lock guard(lock_);
  changed_.wait(guard, [&] { return shares_ == 0 || held_ + bytes <= limit_; });
  held_ += bytes;
  ++shares_;
  return Share(*this, bytes);
}

std::int64_t ReadBudget::held() const {
  std::lock_guard guard(lock_);
  return held_;
}

void ReadBudget::giveBack(std::int64_t bytes) {
  {
    std::lock_guard guard(lock_);
    held_ -= bytes;
    --shares_;
  }
  changed_.notify_all();
}

}  // namespace tarvik
