/*
 * Counts read threads against one process-wide limit, adding first and undoing a refused claim.
 */
#include "RimvaleCore/leftovers/timed_read.h"

namespace rimvale {

std::atomic<int> TimedRead::alive_{0};

bool TimedRead::reserve() {
  if (alive_.fetch_add(1) < kLimit) return true;
  release();
  return false;
}

}  // namespace rimvale
