#include "RimvaleCore/files/cached_file_system.h"

#include <utility>

namespace rimvale {

CachedFileSystem::CachedFileSystem(std::shared_ptr<const FileSystem> base)
    : base_(std::move(base)) {}

template <class Value, class Ask>
Value CachedFileSystem::remembered(std::unordered_map<ItemPath, Value>& map, const ItemPath& path,
                                   Ask ask) const {
  {
    const std::lock_guard guard(lock_);
    if (const auto found = map.find(path); found != map.end()) return found->second;
  }
  Value answer = ask();
  const std::lock_guard guard(lock_);
  map.insert_or_assign(path, answer);
  return answer;
}

std::optional<Node> CachedFileSystem::node(const ItemPath& path) const {
  return remembered(nodes_, path, [&] { return base_->node(path); });
}

std::vector<Node> CachedFileSystem::children(const ItemPath& path) const {
  return remembered(kids_, path, [&] { return base_->children(path); });
}

bool CachedFileSystem::canList(const ItemPath& path) const { return base_->canList(path); }

std::int64_t CachedFileSystem::size(const ItemPath& path) const {
  return remembered(sizes_, path, [&] { return base_->size(path); });
}

std::optional<base::Bytes> CachedFileSystem::contents(const ItemPath& path,
                                                      std::size_t limit) const {
  return base_->contents(path, limit);
}

std::optional<ItemPath> CachedFileSystem::linkTarget(const ItemPath& path) const {
  return base_->linkTarget(path);
}

bool CachedFileSystem::isNetwork(const ItemPath& path) const { return base_->isNetwork(path); }

bool CachedFileSystem::readPieces(
    const ItemPath& path, std::size_t limit,
    const std::function<void(std::span<const std::uint8_t>)>& take) const {
  return base_->readPieces(path, limit, take);
}

std::optional<base::Bytes> CachedFileSystem::readRange(const ItemPath& path, std::uint64_t offset,
                                                       std::size_t limit) const {
  return base_->readRange(path, offset, limit);
}

}  // namespace rimvale
