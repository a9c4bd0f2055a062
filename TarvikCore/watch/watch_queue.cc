/*
 * Holds paths between a burst of changes and their checks: add fills the queue, next drains it,
 * and finish closes the burst once nothing waits.
 */
#include "TarvikCore/watch/watch_queue.h"

namespace tarvik {

using rimvale::ItemPath;

void WatchQueue::add(const std::vector<ItemPath>& paths) {
  for (const ItemPath& path : paths) {
    if (queued_.contains(path)) continue;
    // One refused path shuts the queue to new ones even after next has made room, until finish
    // clears dropped_.
    if (!dropped_.empty() || waiting_.size() >= kLimit) {
      dropped_.insert(path);
      continue;
    }
    waiting_.push_back(path);
    queued_.insert(path);
    ++taken_;
  }
}

std::optional<ItemPath> WatchQueue::next() {
  if (waiting_.empty()) return std::nullopt;
  ItemPath first = std::move(waiting_.front());
  waiting_.pop_front();
  queued_.erase(first);
  return first;
}

std::optional<std::int64_t> WatchQueue::finish() {
  if (!waiting_.empty()) return std::nullopt;
  std::optional<std::int64_t> burst;
  // With 500 paths queued and 3 different ones refused this gives 503; a path refused twice counts
  // once.
  if (!dropped_.empty()) burst = taken_ + static_cast<std::int64_t>(dropped_.size());
  taken_ = 0;
  dropped_.clear();
  return burst;
}

}  // namespace tarvik
