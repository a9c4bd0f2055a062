/*
 * Keeps one flag behind a mutex; stop() sets it and nothing clears it.
 */
#include "TarvikCore/scan/scan_stop.h"

namespace tarvik {

void ScanStop::stop() {
  const base::MutexLock guard(lock_);
  stopped_ = true;
}

bool ScanStop::isStopped() const {
  const base::MutexLock guard(lock_);
  return stopped_;
}

}  // namespace tarvik
