#ifndef TARVIK_BASE_BOOT_CLOCK_H_
#define TARVIK_BASE_BOOT_CLOCK_H_

// A monotonic clock that keeps counting while the machine sleeps (CLOCK_BOOTTIME), for
// deadlines a person waits out in real time; `steady_clock` stops during sleep.

#include <chrono>

namespace base {

struct BootClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<BootClock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept;
};

}  // namespace base

#endif  // TARVIK_BASE_BOOT_CLOCK_H_
