#ifndef TARVIK_TARVIK_MODEL_PROGRESS_THROTTLE_H_
#define TARVIK_TARVIK_MODEL_PROGRESS_THROTTLE_H_

// How often a running scan's progress reaches the screens: at most once per kProgressGap while
// the scan stays in one area and one stage, at once when either changes, never backwards.

#include "TarvikCore/scan/scan_progress.h"

namespace tarvik {

inline constexpr double kProgressGap = 0.2;  // seconds

enum class ProgressStep {
  drop,     // it would go backwards
  park,     // held back until the gap has passed
  publish,  // shown now
};

// What to do with `next` while `shown` is on screen, published at `shownAt`; times on one
// monotonic scale in seconds.
ProgressStep progressStep(const ScanProgress& shown, const ScanProgress& next, double shownAt,
                          double now);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_PROGRESS_THROTTLE_H_
