#ifndef TARVIK_HELPER_TOOL_CORE_HELPER_CLOCK_H_
#define TARVIK_HELPER_TOOL_CORE_HELPER_CLOCK_H_

// The clock of the helper's idle exit: the time that activity is stamped with, and the ticks on
// which the idle check runs. Injected, so tests drive both.

#include <condition_variable>

#include "base/mutex.h"

namespace tarvik::helper {

class HelperClock {
 public:
  virtual ~HelperClock() = default;

  // Seconds on this clock.
  virtual double now() = 0;
  // Blocks until the next tick, `interval` seconds after the one before (or after the first
  // call). False when the clock was interrupted: no more ticks come.
  virtual bool nextTick(double interval) = 0;
  // Ends the wait of `nextTick`, now and for good. Safe on any thread.
  virtual void interrupt() = 0;
};

// The machine's monotonic clock.
class SteadyHelperClock final : public HelperClock {
 public:
  double now() override;
  bool nextTick(double interval) override;
  void interrupt() override;

 private:
  base::Mutex mutex_;
  std::condition_variable woken_;
  bool interrupted_ TARVIK_GUARDED_BY(mutex_) = false;
  double lastTick_ TARVIK_GUARDED_BY(mutex_) = -1;
};

}  // namespace tarvik::helper

#endif  // TARVIK_HELPER_TOOL_CORE_HELPER_CLOCK_H_
