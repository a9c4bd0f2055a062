/*
 * Sums and compares the per-area counts of a running scan. The vectors run in parallel, one entry
 * per scan area, and the queries take an entry missing from a shorter vector as 0.
 */
#include "TarvikCore/scan/scan_progress.h"

#include <numeric>

namespace tarvik {
namespace {

// The 64-bit start value sets the type of the running sum; a plain 0 would add up in int.
std::int64_t sum(const std::vector<std::int64_t>& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
}

}  // namespace

// The zero vectors take their size from `this->readIn`, as the parameter of that name has been
// moved from by then. This relies on `readIn` being declared before them in the struct.
ScanProgress::ScanProgress(bool walking, std::optional<std::int64_t> area,
                           std::vector<std::int64_t> readIn, std::vector<std::int64_t> toReadIn,
                           std::vector<std::int64_t> walkedIn,
                           std::optional<std::vector<std::int64_t>> foundIn)
    : walking(walking),
      area(area),
      readIn(std::move(readIn)),
      toReadIn(std::move(toReadIn)),
      walkedIn(std::move(walkedIn)),
      foundIn(foundIn ? std::move(*foundIn) : std::vector<std::int64_t>(this->readIn.size(), 0)),
      unopenedIn(this->readIn.size(), 0),
      unreadIn(this->readIn.size(), 0) {}

std::int64_t ScanProgress::read() const { return sum(readIn); }

std::int64_t ScanProgress::toRead() const { return sum(toReadIn); }

bool ScanProgress::done(std::int64_t index) const {
  if (walking || index < 0 || index >= static_cast<std::int64_t>(readIn.size())) return false;
  const auto at = static_cast<std::size_t>(index);
  // An area that the progress names no count to read for has nothing left to read.
  const std::int64_t toReadAt = at < toReadIn.size() ? toReadIn[at] : 0;
  // An area with nothing to read is done at once, as 0 >= 0.
  return readIn[at] >= toReadAt;
}

bool ScanProgress::partlyUnread(std::int64_t index) const {
  if (index < 0) return false;
  const auto at = static_cast<std::size_t>(index);
  const auto above = [at](const std::vector<std::int64_t>& counts) {
    return at < counts.size() && counts[at] > 0;
  };
  return above(unopenedIn) || above(unreadIn);
}

}  // namespace tarvik
