/*
 * Wraps one file system in another that has the same interface, so code that reads through it
 * needs no change. `Listings` remembers the children of each path and forwards the rest; `Cutoff`
 * puts a test in front of its reads. Both share ownership of their base, and either can serve as
 * the base of the other.
 */
#include "RimvaleCore/leftovers/listings.h"

#include <utility>

namespace rimvale {

Listings::Listings(std::shared_ptr<const FileSystem> base) : base_(std::move(base)) {}

std::optional<Node> Listings::node(const ItemPath& path) const { return base_->node(path); }

std::vector<Node> Listings::children(const ItemPath& path) const {
  {
    // Held only for this block, so a slow listing below does not block other callers. The kept
    // listing is copied out before the lock is released.
    const base::MutexLock guard(lock_);
    if (const auto found = kids_.find(path); found != kids_.end()) return found->second;
  }
  std::vector<Node> listed = base_->children(path);
  const base::MutexLock guard(lock_);
  kids_.insert_or_assign(path, listed);
  return listed;
}

bool Listings::canList(const ItemPath& path) const { return base_->canList(path); }

std::int64_t Listings::size(const ItemPath& path) const { return base_->size(path); }

std::optional<base::Bytes> Listings::contents(const ItemPath& path, std::size_t limit) const {
  return base_->contents(path, limit);
}

std::optional<ItemPath> Listings::linkTarget(const ItemPath& path) const {
  return base_->linkTarget(path);
}

bool Listings::isNetwork(const ItemPath& path) const { return base_->isNetwork(path); }

bool Listings::readPieces(const ItemPath& path, std::size_t limit,
                          const std::function<void(std::span<const std::uint8_t>)>& take) const {
  return base_->readPieces(path, limit, take);
}

std::optional<base::Bytes> Listings::readRange(const ItemPath& path, std::uint64_t offset,
                                               std::size_t limit) const {
  return base_->readRange(path, offset, limit);
}

Cutoff::Cutoff(std::shared_ptr<const FileSystem> base, std::function<bool()> late)
    : base_(std::move(base)), late_(std::move(late)) {}

std::optional<Node> Cutoff::node(const ItemPath& path) const {
  // The test is made once, before the read starts; a base read already under way runs to its end.
  if (late_()) return std::nullopt;
  return base_->node(path);
}

std::vector<Node> Cutoff::children(const ItemPath& path) const {
  // A caller cannot tell this from an empty folder, so it must ask the test itself before trusting
  // a result. A `Listings` placed over a `Cutoff` would keep this empty answer for good.
  if (late_()) return {};
  return base_->children(path);
}

bool Cutoff::canList(const ItemPath& path) const { return !late_() && base_->canList(path); }

std::int64_t Cutoff::size(const ItemPath& path) const {
  if (late_()) return 0;
  return base_->size(path);
}

std::optional<base::Bytes> Cutoff::contents(const ItemPath& path, std::size_t limit) const {
  if (late_()) return std::nullopt;
  return base_->contents(path, limit);
}

std::optional<ItemPath> Cutoff::linkTarget(const ItemPath& path) const {
  if (late_()) return std::nullopt;
  return base_->linkTarget(path);
}

bool Cutoff::isNetwork(const ItemPath& path) const { return base_->isNetwork(path); }

bool Cutoff::readPieces(const ItemPath& path, std::size_t limit,
                        const std::function<void(std::span<const std::uint8_t>)>& take) const {
  // When late, the result is false and `take` is not called by the base, which is not asked at
  // all.
  return !late_() && base_->readPieces(path, limit, take);
}

std::optional<base::Bytes> Cutoff::readRange(const ItemPath& path, std::uint64_t offset,
                                             std::size_t limit) const {
  if (late_()) return std::nullopt;
  return base_->readRange(path, offset, limit);
}

}  // namespace rimvale
