#ifndef TARVIK_HELPER_TOOL_TESTS_MANUAL_CLOCK_H_
#define TARVIK_HELPER_TOOL_TESTS_MANUAL_CLOCK_H_

// A helper clock that a test moves by hand and whose ticks it gives one at a time.

#include <condition_variable>

#include "base/mutex.h"
#include "helper-tool/core/helper_clock.h"

namespace tarvik::helper::testing {

class ManualClock final : public HelperClock {
 public:
  double now() override {
    const base::MutexLock guard(mutex_);
    return now_;
  }
  bool nextTick(double) override {
    base::MutexLock held(mutex_);
    ++waiting_;
    changed_.notify_all();
    while (given_ <= taken_ && !interrupted_) held.wait(changed_);
    --waiting_;
    if (interrupted_) return false;
    ++taken_;
    return true;
  }
  void interrupt() override {
    const base::MutexLock guard(mutex_);
    interrupted_ = true;
    changed_.notify_all();
  }

  // Moves the clock to `seconds` without a tick.
  void set(double seconds) {
    const base::MutexLock guard(mutex_);
    now_ = seconds;
  }
  // Moves the clock to `seconds` and gives the waiting server one tick; returns once the server
  // waits for the next one, or stopped. Whether it is still running.
  bool tick(double seconds) {
    base::MutexLock held(mutex_);
    while (waiting_ == 0 && !interrupted_) held.wait(changed_);
    now_ = seconds;
    ++given_;
    changed_.notify_all();
    while (!(waiting_ > 0 && taken_ == given_) && !interrupted_) held.wait(changed_);
    return !interrupted_;
  }

 private:
  base::Mutex mutex_;
  std::condition_variable changed_;
  double now_ TARVIK_GUARDED_BY(mutex_) = 0;
  int waiting_ TARVIK_GUARDED_BY(mutex_) = 0;
  int given_ TARVIK_GUARDED_BY(mutex_) = 0;
  int taken_ TARVIK_GUARDED_BY(mutex_) = 0;
  bool interrupted_ TARVIK_GUARDED_BY(mutex_) = false;
};

}  // namespace tarvik::helper::testing

#endif  // TARVIK_HELPER_TOOL_TESTS_MANUAL_CLOCK_H_
