/*
 * Pairs a count of open work with a time stamp to tell how long nothing was served.
 */
#include "helper-tool/core/helper_activity.h"

namespace tarvik::helper {

void HelperActivity::begin(double now) {
  base::MutexLock lock(mutex_);
  ++inFlight_;
  lastActivity_ = now;
}

void HelperActivity::end(double now) {
  base::MutexLock lock(mutex_);
  --inFlight_;
  lastActivity_ = now;
}

std::optional<double> HelperActivity::idleTime(double now) {
  base::MutexLock lock(mutex_);
  // Each begin needs its one end, or the idle time stays empty for good.
  if (inFlight_ != 0) return std::nullopt;
  if (!lastActivity_) lastActivity_ = now;
  return now - *lastActivity_;
}

}  // namespace tarvik::helper
