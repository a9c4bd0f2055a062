#ifndef TARVIK_TARVIKCORE_SCAN_SCAN_STOP_H_
#define TARVIK_TARVIKCORE_SCAN_SCAN_STOP_H_

#include "base/mutex.h"

namespace tarvik {

// The token with which the caller ends a scan: shared between the caller's thread (the stop
// button, the scheduler) and the scan's walk and workers, which look at it before each folder
// and each file. Once stopped, it stays stopped.
class ScanStop final {
 public:
  ScanStop() = default;
  ScanStop(const ScanStop&) = delete;
  ScanStop& operator=(const ScanStop&) = delete;

  // Stopping twice is the same as once.
  void stop();
  bool isStopped() const;

 private:
  mutable base::Mutex lock_;
  bool stopped_ TARVIK_GUARDED_BY(lock_) = false;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_SCAN_STOP_H_
