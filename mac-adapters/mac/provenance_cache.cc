/*
 * Keeps provenance answers in one map behind one lock, where a file without provenance is an entry
 * too.
 */
#include "mac-adapters/mac/provenance_cache.h"

namespace tarvik {

const std::shared_ptr<ProvenanceCache>& ProvenanceCache::shared() {
  static const std::shared_ptr<ProvenanceCache> cache = std::make_shared<ProvenanceCache>();
  return cache;
}

std::optional<std::optional<Provenance>> ProvenanceCache::find(const std::string& key) const {
  std::lock_guard guard(lock_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

void ProvenanceCache::store(std::string key, std::optional<Provenance> provenance) {
  std::lock_guard guard(lock_);
  // The size is tested before the insertion, so the map can reach 2001 entries; the next store,
  // even under a key already there, empties it and leaves 1.
  if (entries_.size() > kLimit) entries_.clear();
  entries_.insert_or_assign(std::move(key), std::move(provenance));
}

std::size_t ProvenanceCache::size() const {
  std::lock_guard guard(lock_);
  return entries_.size();
}

}  // namespace tarvik
