/*
 * Runs ticks on the steady clock, whose wait another thread can end for good.
 */
#include "helper-tool/core/helper_clock.h"

#include <chrono>

namespace tarvik::helper {

double SteadyHelperClock::now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool SteadyHelperClock::nextTick(double interval) {
  base::MutexLock lock(mutex_);
  if (lastTick_ < 0) lastTick_ = now();
  // Ticks add up from the first call, not from the last wake-up, so delays do not accumulate:
  // started at 100 with interval 10, they fall at 110, 120 and 130.
  lastTick_ += interval;
  const auto due = std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(lastTick_)));
  while (!interrupted_ && lock.waitUntil(woken_, due)) continue;
  return !interrupted_;
}

void SteadyHelperClock::interrupt() {
  base::MutexLock lock(mutex_);
  interrupted_ = true;
  woken_.notify_all();
}

}  // namespace tarvik::helper
