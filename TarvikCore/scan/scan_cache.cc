#include "TarvikCore/scan/scan_cache.h"

namespace tarvik {

std::optional<std::vector<RuleHit>> ScanCache::lookup(const rimvale::Node& node, double stamp,
                                                      std::int64_t pack) const {
  const std::lock_guard guard(lock_);
  const auto found = seen_.find(node.path.string());
  if (found == seen_.end()) return std::nullopt;
  const Seen& seen = found->second;
  if (seen.bytes != node.bytes || seen.changed != stamp || seen.inode != node.fileID ||
      seen.pack != pack)
    return std::nullopt;
  return seen.hits;
}

void ScanCache::store(const rimvale::Node& node, double stamp, std::int64_t pack,
                      std::vector<RuleHit> hits) {
  Seen seen{.bytes = node.bytes,
            .changed = stamp,
            .inode = node.fileID,
            .pack = pack,
            .hits = std::move(hits)};
  const std::lock_guard guard(lock_);
  if (const auto held = seen_.find(node.path.string()); held != seen_.end()) {
    held->second = std::move(seen);
  } else if (static_cast<std::int64_t>(seen_.size()) < limit_) {
    seen_.emplace(node.path.string(), std::move(seen));
  }
}

ScanCache::Map ScanCache::snapshot() const {
  const std::lock_guard guard(lock_);
  return seen_;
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

ScanCache::Seen base::JsonCoding<ScanCache::Seen>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return ScanCache::Seen{.bytes = reader.required<std::int64_t>("bytes"),
                         .changed = reader.required<double>("changed"),
                         .inode = reader.required<std::uint64_t>("inode"),
                         .pack = reader.required<std::int64_t>("pack"),
                         .hits = reader.required<std::vector<tarvik::RuleHit>>("hits")};
}
