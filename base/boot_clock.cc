/*
 * Folds the kernel's boot-time seconds and nanoseconds into one time point, counted from boot.
 */
#include "base/boot_clock.h"

#include <time.h>

namespace base {

BootClock::time_point BootClock::now() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace base
