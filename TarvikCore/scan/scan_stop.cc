#include "TarvikCore/scan/scan_stop.h"

namespace tarvik {

void ScanStop::stop() {
  const std::lock_guard guard(lock_);
  stopped_ = true;
}

bool ScanStop::isStopped() const {
  const std::lock_guard guard(lock_);
  return stopped_;
}

}  // namespace tarvik
