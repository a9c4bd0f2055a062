#ifndef TARVIK_RIMVALECORE_LEFTOVERS_LISTINGS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_LISTINGS_H_

// The two file systems a matcher walk reads through, both made new for each walk: `Listings`
// keeps every folder listing it was asked for, so the steps of one walk that list the same
// folder cost one real listing; `Cutoff` answers every read as if the disk were empty once the
// caller's test says the walk is late. Neither writes anything.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "base/mutex.h"

namespace rimvale {

// Lists each folder through its base once; every other request goes to the base. A listing,
// empty ones too, is kept for the life of the object even if the folder changes. Safe on any
// thread: the base is never asked while the lock is held, so two callers may list one folder
// at once, and the later one's listing is kept.
class Listings final : public FileSystem {
 public:
  explicit Listings(std::shared_ptr<const FileSystem> base);

  std::optional<Node> node(const ItemPath& path) const override;
  std::vector<Node> children(const ItemPath& path) const override;
  bool canList(const ItemPath& path) const override;
  std::int64_t size(const ItemPath& path) const override;
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override;
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override;
  bool isNetwork(const ItemPath& path) const override;
  bool readPieces(const ItemPath& path, std::size_t limit,
                  const std::function<void(std::span<const std::uint8_t>)>& take) const override;
  std::optional<base::Bytes> readRange(const ItemPath& path, std::uint64_t offset,
                                       std::size_t limit) const override;

 private:
  std::shared_ptr<const FileSystem> base_;
  mutable base::Mutex lock_;
  mutable std::unordered_map<ItemPath, std::vector<Node>> kids_ TARVIK_GUARDED_BY(lock_);
};

// Asks `late` before every read (the answer is never kept); while it answers true, a read gives
// the empty answer: no node, no children, not listable, size 0, no contents, no link target.
// `isNetwork` always goes to the base. `late` may be called from any thread.
class Cutoff final : public FileSystem {
 public:
  Cutoff(std::shared_ptr<const FileSystem> base, std::function<bool()> late);

  std::optional<Node> node(const ItemPath& path) const override;
  std::vector<Node> children(const ItemPath& path) const override;
  bool canList(const ItemPath& path) const override;
  std::int64_t size(const ItemPath& path) const override;
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override;
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override;
  bool isNetwork(const ItemPath& path) const override;
  bool readPieces(const ItemPath& path, std::size_t limit,
                  const std::function<void(std::span<const std::uint8_t>)>& take) const override;
  std::optional<base::Bytes> readRange(const ItemPath& path, std::uint64_t offset,
                                       std::size_t limit) const override;

 private:
  std::shared_ptr<const FileSystem> base_;
  std::function<bool()> late_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_LISTINGS_H_
