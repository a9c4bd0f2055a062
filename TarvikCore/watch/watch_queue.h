#ifndef TARVIK_TARVIKCORE_WATCH_WATCH_QUEUE_H_
#define TARVIK_TARVIKCORE_WATCH_WATCH_QUEUE_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_set>
#include <vector>

#include "RimvaleCore/files/item_path.h"

namespace tarvik {

// The paths waiting for their check after a watch heard them: first in first out, each path
// at most once while it waits, at most `kLimit` at once. Once a burst overflowed it, every new
// path is counted, not queued, until the queue has been drained and finished. A plain value
// for one owner.
class WatchQueue {
 public:
  static constexpr std::size_t kLimit = 500;

  // Adds each path in order: one already waiting is skipped; one that finds the queue full, or
  // comes after a refused one since the last `finish`, is refused and counted.
  void add(const std::vector<rimvale::ItemPath>& paths);
  // The first waiting path, which leaves the queue; nothing when none waits.
  std::optional<rimvale::ItemPath> next();
  // Ends a burst once the queue is drained: nothing while paths still wait (counts kept);
  // otherwise every path of the burst, queued or refused, when some were refused, else nothing.
  // A drained queue starts counting afresh.
  std::optional<std::int64_t> finish();

  const std::deque<rimvale::ItemPath>& waiting() const { return waiting_; }
  std::int64_t taken() const { return taken_; }
  const std::unordered_set<rimvale::ItemPath>& dropped() const { return dropped_; }

 private:
  std::deque<rimvale::ItemPath> waiting_;
  std::unordered_set<rimvale::ItemPath> queued_;   // exactly the paths in `waiting_`
  std::int64_t taken_ = 0;                         // paths queued since the last finish
  std::unordered_set<rimvale::ItemPath> dropped_;  // paths refused since the last finish
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_WATCH_WATCH_QUEUE_H_
