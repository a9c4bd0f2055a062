/*
 * Decides by two times, the last path heard and the end of the gathering window, whether a path
 * leaves at once or waits for release.
 */
#include "mac-adapters/watch/latency_gate.h"

namespace tarvik {

using rimvale::ItemPath;

std::vector<ItemPath> LatencyGate::take(const std::vector<ItemPath>& paths, double now) {
  if (paths.empty()) return {};
  std::vector<ItemPath> atOnce;
  const bool quiet = !lastHeard_ || now - *lastHeard_ >= latency_;
  for (const ItemPath& path : paths) {
    // With latency 1, a path at 0 leaves at once and one at 0.5 is due at 1. Released then, the
    // window runs to 2, so a path at 1.6 still waits although 1.1 seconds were quiet.
    if (atOnce.empty() && quiet && gathered_.empty() && now >= windowEnd_) {
      atOnce.push_back(path);
      windowEnd_ = now + latency_;
      continue;
    }
    if (windowEnd_ <= now) windowEnd_ = now + latency_;
    gather(path);
  }
  lastHeard_ = now;
  return atOnce;
}

std::optional<double> LatencyGate::due() const {
  if (gathered_.empty()) return std::nullopt;
  return windowEnd_;
}

std::vector<ItemPath> LatencyGate::release(double now) {
  if (gathered_.empty() || now < windowEnd_) return {};
  std::vector<ItemPath> out = std::move(gathered_);
  gathered_.clear();
  inGathered_.clear();
  windowEnd_ = now + latency_;
  return out;
}

void LatencyGate::gather(const ItemPath& path) {
  if (inGathered_.insert(path).second) gathered_.push_back(path);
}

}  // namespace tarvik
