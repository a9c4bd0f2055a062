/*
 * Two plain rules on held items: one tests their age, the other merges returned findings into the
 * shown list.
 */
#include "Tarvik/model/hold_rules.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tarvik {

bool heldExpired(const HeldItem& item, base::Date now) {
  return item.held <= now && item.daysLeft(now, kKeepHeldDays) < 1;
}

std::optional<std::vector<FileFinding>> findingsAfterPutBack(
    const std::vector<FileFinding>& shown, const std::vector<FileFinding>& scanned,
    const std::vector<HeldItem>& putBack) {
  std::vector<FileFinding> combined = shown;
  for (const FileFinding& finding : scanned) {
    const bool returned = std::ranges::any_of(
        putBack, [&](const HeldItem& item) { return item.original == finding.path; });
    if (returned && std::ranges::find(shown, finding) == shown.end()) combined.push_back(finding);
  }
  // combined only grows, so an equal size means that nothing was added.
  if (combined.size() == shown.size()) return std::nullopt;
  // The sort key is the index of the path in scanned. With A, B, C scanned, A and C shown and B
  // put back, A, C, B has keys 0, 2, 1 and becomes A, B, C.
  const auto place = [&](const FileFinding& finding) {
    const auto found = std::ranges::find_if(
        scanned, [&](const FileFinding& each) { return each.path == finding.path; });
    return found == scanned.end() ? std::numeric_limits<std::ptrdiff_t>::max()
                                  : found - scanned.begin();
  };
  std::ranges::stable_sort(combined, {}, place);
  return combined;
}

}  // namespace tarvik
