#ifndef TARVIK_HELPER_TOOL_CORE_HELPER_ACTIVITY_H_
#define TARVIK_HELPER_TOOL_CORE_HELPER_ACTIVITY_H_

// How busy the helper is: the connections being served (`inFlight`) and when one last began or
// ended (`lastActivity`), under one lock that nothing else takes. `lastActivity` takes the
// current time at its first use, so a helper that never serves anyone starts counting at its
// first idle check.

#include <optional>

#include "base/mutex.h"

namespace tarvik::helper {

class HelperActivity {
 public:
  // A connection passed the caller check (`begin`) or was answered or closed (`end`) at `now`.
  void begin(double now);
  void end(double now);

  // The seconds since `lastActivity` at `now`; nothing while a connection is in flight.
  std::optional<double> idleTime(double now);

 private:
  base::Mutex mutex_;
  int inFlight_ TARVIK_GUARDED_BY(mutex_) = 0;
  std::optional<double> lastActivity_ TARVIK_GUARDED_BY(mutex_);
};

}  // namespace tarvik::helper

#endif  // TARVIK_HELPER_TOOL_CORE_HELPER_ACTIVITY_H_
