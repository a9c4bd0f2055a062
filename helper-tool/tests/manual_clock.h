#ifndef TARVIK_HELPER_TOOL_TESTS_MANUAL_CLOCK_H_
#define TARVIK_HELPER_TOOL_TESTS_MANUAL_CLOCK_H_

// A helper clock that a test moves by hand and whose ticks it gives one at a time.

#include <condition_variable>
#include <mutex>

#include "helper-tool/core/helper_clock.h"

namespace tarvik::helper::testing {

class ManualClock final : public HelperClock {
 public:
  double now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  bool nextTick(double) override {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return given_ > taken_ || interrupted_; });
    --waiting_;
    if (interrupted_) return false;
    ++taken_;
    return true;
  }
  void interrupt() override {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    changed_.notify_all();
  }

  // Moves the clock to `seconds` without a tick.
  void set(double seconds) {
    std::lock_guard lock(mutex_);
    now_ = seconds;
  }
  // Moves the clock to `seconds` and gives the waiting server one tick; returns once the server
  // waits for the next one, or stopped. Whether it is still running.
  bool tick(double seconds) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ > 0 || interrupted_; });
    now_ = seconds;
    ++given_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return (waiting_ > 0 && taken_ == given_) || interrupted_; });
    return !interrupted_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  double now_ = 0;
  int waiting_ = 0;
  int given_ = 0;
  int taken_ = 0;
  bool interrupted_ = false;
};

}  // namespace tarvik::helper::testing

#endif  // TARVIK_HELPER_TOOL_TESTS_MANUAL_CLOCK_H_
