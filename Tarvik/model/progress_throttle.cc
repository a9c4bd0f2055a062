/*
 * Judges one progress step against the one on screen; the backward checks come first, so even a
 * change of area cannot publish a lower read count.
 */
#include "Tarvik/model/progress_throttle.h"

namespace tarvik {

ProgressStep progressStep(const ScanProgress& shown, const ScanProgress& next, double shownAt,
                          double now) {
  if (next.walking && !shown.walking) return ProgressStep::drop;
  if (!next.walking && next.read() < shown.read()) return ProgressStep::drop;
  const bool sameStage = next.area == shown.area && next.walking == shown.walking;
  // Shown at 10.0, a step at 10.1 parks and one at 10.3 publishes.
  if (sameStage && now - shownAt < kProgressGap) return ProgressStep::park;
  return ProgressStep::publish;
}

}  // namespace tarvik
