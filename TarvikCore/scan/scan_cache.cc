/*
 * Remembers the rule hits of each file read and gives them back while the file and the rule pack
 * stay the same. A scan calls lookup() first and, after reading a file itself, store(). Lookups
 * and snapshots share the lock, while a store takes it alone.
 */
#include "TarvikCore/scan/scan_cache.h"

namespace tarvik {

ScanCache::ScanCache(const Map& seen, std::int64_t limit) : limit_(limit) {
  // The limit is not applied to these entries; it only stops store() from adding paths.
  for (const auto& [path, entry] : seen) seen_.add(path, entry);
}

std::optional<std::vector<RuleHit>> ScanCache::lookup(const rimvale::Node& node, double stamp,
                                                      std::int64_t pack) const {
  const base::ReaderLock guard(lock_);
  const Seen* found = seen_.find(node.path.string());
  if (found == nullptr) return std::nullopt;
  const Seen& seen = *found;
  if (seen.bytes != node.bytes || seen.changed != stamp || seen.inode != node.fileID ||
      seen.pack != pack)
    return std::nullopt;
  // Copied out under the lock, since a later store() may overwrite the entry. An empty list is
  // still an answer, unlike nullopt, which means the file must be read.
  return seen.hits;
}

bool ScanCache::holds(const rimvale::ItemPath& path) const {
  const base::ReaderLock guard(lock_);
  return seen_.find(path.string()) != nullptr;
}

void ScanCache::store(const rimvale::Node& node, double stamp, std::int64_t pack,
                      std::vector<RuleHit> hits) {
  // Built before the lock is taken, to keep the exclusive section short.
  Seen seen{.bytes = node.bytes,
            .changed = stamp,
            .inode = node.fileID,
            .pack = pack,
            .hits = std::move(hits)};
  const base::WriterLock guard(lock_);
  // With a limit of 2 and paths a and b held, storing c is dropped without notice, while storing a
  // again replaces its entry.
  if (Seen* held = seen_.find(node.path.string()); held != nullptr) {
    *held = std::move(seen);
  } else if (static_cast<std::int64_t>(seen_.size()) < limit_) {
    seen_.add(node.path.string(), std::move(seen));
  }
}

ScanCache::Map ScanCache::snapshot() const {
  Map copy;
  const base::ReaderLock guard(lock_);
  seen_.forEach([&](std::string_view path, const Seen& seen) { copy.emplace(path, seen); });
  return copy;
}

}  // namespace tarvik

using tarvik::ScanCache;

base::Json base::JsonCoding<ScanCache::Seen>::encode(const ScanCache::Seen& seen) {
  return JsonObjectWriter()
      .field("bytes", seen.bytes)
      .field("changed", seen.changed)
      .field("inode", seen.inode)
      .field("pack", seen.pack)
      .field("hits", seen.hits)
      .take();
}

// The keys must stay the ones encode() writes, as each is read as required.
ScanCache::Seen base::JsonCoding<ScanCache::Seen>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return ScanCache::Seen{.bytes = reader.required<std::int64_t>("bytes"),
                         .changed = reader.required<double>("changed"),
                         .inode = reader.required<std::uint64_t>("inode"),
                         .pack = reader.required<std::int64_t>("pack"),
                         .hits = reader.required<std::vector<tarvik::RuleHit>>("hits")};
}
