/*
 * Passes each request for the Mac's files with its arguments unchanged to the shared live disk, so
 * limits, confinement and failure answers are that disk's own. No state is kept between calls
 * besides the pointer to that disk. Only the question about network volumes is answered here.
 */
#include "mac-adapters/scan/bulk_disk.h"

namespace tarvik {

using rimvale::ItemPath;
using rimvale::Node;

std::optional<Node> BulkDisk::node(const ItemPath& path) const { return disk_->node(path); }

std::vector<Node> BulkDisk::children(const ItemPath& path) const { return disk_->children(path); }

bool BulkDisk::canList(const ItemPath& path) const { return disk_->canList(path); }

std::int64_t BulkDisk::size(const ItemPath& path) const { return disk_->size(path); }

std::optional<base::Bytes> BulkDisk::contents(const ItemPath& path, std::size_t limit) const {
  return disk_->contents(path, limit);
}

std::optional<ItemPath> BulkDisk::linkTarget(const ItemPath& path) const {
  return disk_->linkTarget(path);
}

// The disk is not asked, so a path that does not exist gets false as well.
bool BulkDisk::isNetwork(const ItemPath&) const { return false; }

bool BulkDisk::readPieces(const ItemPath& path, std::size_t limit,
                          const std::function<void(std::span<const std::uint8_t>)>& take) const {
  return disk_->readPieces(path, limit, take);
}

std::optional<base::Bytes> BulkDisk::readRange(const ItemPath& path, std::uint64_t offset,
                                               std::size_t limit) const {
  return disk_->readRange(path, offset, limit);
}

}  // namespace tarvik
