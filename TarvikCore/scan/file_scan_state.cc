// The shared state of one run: the hand-out of files with its counts and findings, and the
// tally per scan area that sends progress.

#include <algorithm>

#include "TarvikCore/scan/file_scan.h"

namespace tarvik {

// Hands out the indexes 0 to `count` - 1, each once, to whichever thread asks next. `at_` stops at
// `count`, so once the files run out each further call with that count gives nothing.
std::optional<std::int64_t> FileScan::State::next(std::int64_t count) {
  const base::MutexLock guard(lock_);
  if (at_ >= count) return std::nullopt;
  return at_++;
}

void FileScan::State::record(Outcome outcome, std::optional<FileFinding> finding) {
  const base::MutexLock guard(lock_);
  switch (outcome) {
    // A file read again adds to both counts, so `read` includes the `reread` ones.
    case Outcome::reread:
      ++counts_.reread;
      ++counts_.read;
      break;
    case Outcome::read:
      ++counts_.read;
      break;
    case Outcome::failed:
      ++counts_.failed;
      break;
    case Outcome::unchanged:
      ++counts_.unchanged;
      break;
  }
  if (finding) findings_.push_back(std::move(*finding));
}

FileScan::State::Counts FileScan::State::counts() const {
  const base::MutexLock guard(lock_);
  return counts_;
}

std::vector<FileFinding> FileScan::State::takeSortedFindings() {
  std::vector<FileFinding> findings;
  {
    // The swap keeps the lock brief and leaves the sort outside it. It also empties the shared
    // list, so a second call gives only what was recorded since.
    const base::MutexLock guard(lock_);
    findings.swap(findings_);
  }
  // Threads record findings in the order they finish; sorting by path makes the result independent
  // of that.
  std::sort(findings.begin(), findings.end(),
            [](const FileFinding& a, const FileFinding& b) { return a.path < b.path; });
  return findings;
}

// Members are initialised in the order they are declared, so the three counters must be declared
// before `toRead_`, whose initialiser moves `toRead` away.
FileScan::AreaTally::AreaTally(std::vector<std::int64_t> toRead, std::vector<std::int64_t> walked,
                               std::vector<std::int64_t> unopened, AreaProgress report)
    : readIn_(toRead.size(), 0),
      foundIn_(toRead.size(), 0),
      unreadIn_(toRead.size(), 0),
      toRead_(std::move(toRead)),
      walked_(std::move(walked)),
      unopened_(std::move(unopened)),
      report_(std::move(report)) {
  // Each area starts where the files of the areas before it end: for `toRead_` {3, 0, 2} the
  // starts are 0, 3, 3.
  std::int64_t start = 0;
  for (const std::int64_t count : toRead_) {
    starts_.push_back(start);
    start += count;
  }
}

// The last area with files to read whose run begins at or before `index`; area 0 when none.
std::size_t FileScan::AreaTally::areaOf(std::int64_t index) const {
  // With starts 0, 3, 3 for {3, 0, 2}, index 3 belongs to area 2 and index 2 to area 0. An empty
  // area shares its start with the next one, hence the test for files to read.
  for (std::size_t area = toRead_.size(); area-- > 0;)
    if (starts_[area] <= index && toRead_[area] > 0) return area;
  return 0;
}

void FileScan::AreaTally::handled(std::int64_t index, Handled handled) {
  // Filled under the lock but sent after it is released, so a report that calls back into the
  // tally does not wait on its own thread's lock.
  std::optional<ScanProgress> due;
  {
    const base::MutexLock guard(lock_);
    // With no areas `areaOf` would still answer 0, which is no valid position in the empty
    // counters.
    if (readIn_.empty()) return;
    const std::size_t area = areaOf(index);
    ++readIn_[area];
    if (handled == Handled::matched) ++foundIn_[area];
    if (handled == Handled::unreadable) ++unreadIn_[area];
    ++sinceSent_;
    // The file that completes an area sends at once; otherwise progress goes out once per
    // `kTallyEvery` files, counted over all areas together.
    if (readIn_[area] == toRead_[area] || sinceSent_ >= kTallyEvery) {
      sinceSent_ = 0;
      due = currentLocked();
    }
  }
  if (due && report_) report_(*due);
}

ScanProgress FileScan::AreaTally::current() const {
  const base::MutexLock guard(lock_);
  return currentLocked();
}

std::vector<std::int64_t> FileScan::AreaTally::readIn() const {
  const base::MutexLock guard(lock_);
  return readIn_;
}

std::vector<std::int64_t> FileScan::AreaTally::unreadIn() const {
  const base::MutexLock guard(lock_);
  return unreadIn_;
}

// The caller holds `lock_`. The area named is the first with files left, even if later ones are
// further on: {3, 0, 1} read of {3, 0, 2} gives area 2, and none is named once all are done.
ScanProgress FileScan::AreaTally::currentLocked() const {
  std::optional<std::int64_t> area;
  for (std::size_t index = 0; index < readIn_.size(); ++index)
    if (readIn_[index] < toRead_[index]) {
      area = static_cast<std::int64_t>(index);
      break;
    }
  ScanProgress progress(false, area, readIn_, toRead_, walked_, foundIn_);
  progress.unopenedIn = unopened_;
  progress.unreadIn = unreadIn_;
  return progress;
}

}  // namespace tarvik
