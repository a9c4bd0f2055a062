#include "TarvikCore/scan/walk_cache.h"

#include <utility>

namespace tarvik {

WalkCache::WalkCache(std::int64_t limit)
    : folders_(std::make_shared<const Listings>()), limit_(limit) {}

WalkCache::Contents WalkCache::copy() const {
  const base::MutexLock held(lock_);
  return Contents{.folders = folders_, .mark = mark_};
}

void WalkCache::replace(Listings folders, std::optional<std::uint64_t> mark) {
  auto fresh = std::make_shared<const Listings>(std::move(folders));
  std::shared_ptr<const Listings> old;
  {
    const base::MutexLock held(lock_);
    old = std::exchange(folders_, std::move(fresh));
    mark_ = mark;
  }
  // `old` is freed here, outside the lock: a map of many listings takes a while to free.
}

void WalkCache::clear() { replace(Listings(), std::nullopt); }

}  // namespace tarvik
