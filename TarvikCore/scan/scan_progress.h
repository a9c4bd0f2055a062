#ifndef TARVIK_TARVIKCORE_SCAN_SCAN_PROGRESS_H_
#define TARVIK_TARVIKCORE_SCAN_SCAN_PROGRESS_H_

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik {

// How far a running scan has come, per scan area.
struct ScanProgress {
  // `foundIn` absent becomes zeros, one per entry of `readIn`; so do `unopenedIn` and
  // `unreadIn`, which the scan sets itself once its walk has ended.
  ScanProgress(bool walking, std::optional<std::int64_t> area, std::vector<std::int64_t> readIn,
               std::vector<std::int64_t> toReadIn, std::vector<std::int64_t> walkedIn,
               std::optional<std::vector<std::int64_t>> foundIn = std::nullopt);

  bool walking;  // the folders are still being walked: nothing is known per area yet
  std::optional<std::int64_t> area;      // the first area not finished; absent when all are, or
                                         // while walking
  std::vector<std::int64_t> readIn;      // files handled per area
  std::vector<std::int64_t> toReadIn;    // files to read per area
  std::vector<std::int64_t> walkedIn;    // files seen per area
  std::vector<std::int64_t> foundIn;     // files that matched per area
  std::vector<std::int64_t> unopenedIn;  // folders the walk could not open per area
  std::vector<std::int64_t> unreadIn;    // files that could not be read per area

  // The sums of `readIn` and of `toReadIn`.
  std::int64_t read() const;
  std::int64_t toRead() const;
  // Whether area `index` has handled all it has to read: false while walking and for an index
  // outside `readIn`.
  bool done(std::int64_t index) const;
  // Whether area `index` has a folder that could not be opened or a file that could not be
  // read; false for an index outside the counts.
  bool partlyUnread(std::int64_t index) const;

  friend bool operator==(const ScanProgress&, const ScanProgress&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_SCAN_PROGRESS_H_
