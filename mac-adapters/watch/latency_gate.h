#ifndef TARVIK_MAC_ADAPTERS_WATCH_LATENCY_GATE_H_
#define TARVIK_MAC_ADAPTERS_WATCH_LATENCY_GATE_H_

#include <optional>
#include <unordered_set>
#include <vector>

#include "RimvaleCore/files/item_path.h"

namespace tarvik {

// When changed paths go out to a watch's listener: the first path after at least `latency`
// seconds without any goes out at once; what follows within `latency` seconds is gathered
// and goes out together, each path once, in the order first heard. Times are seconds of one
// steady clock. A plain value for one thread.
class LatencyGate {
 public:
  explicit LatencyGate(double latency) : latency_(latency) {}

  // Takes the paths heard at `now`; answers those that go out at once.
  std::vector<rimvale::ItemPath> take(const std::vector<rimvale::ItemPath>& paths, double now);
  // When the gathered paths are due; nothing when none is gathered.
  std::optional<double> due() const;
  // The gathered paths once they are due (empty before), which leave the gate.
  std::vector<rimvale::ItemPath> release(double now);

 private:
  void gather(const rimvale::ItemPath& path);

  double latency_;
  std::optional<double> lastHeard_;
  double windowEnd_ = 0;  // until when what is heard is gathered
  std::vector<rimvale::ItemPath> gathered_;
  std::unordered_set<rimvale::ItemPath> inGathered_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_WATCH_LATENCY_GATE_H_
