#ifndef TARVIK_MAC_ADAPTERS_SCAN_BULK_DISK_H_
#define TARVIK_MAC_ADAPTERS_SCAN_BULK_DISK_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {

// The file system through which file scans walk the Mac's disk. It answers every request with
// the Mac's live disk, within that disk's confinement (the demo Mac's base, a mounted Mac's
// folder), and never reports a path as being on a network volume.
//
// Linux has no call that gives the attributes of many entries at once, so a listing is the
// live disk's own: the folder opened without following a link, its names read in batches
// through one 128 KiB buffer, one status call per entry that follows no link, the nodes in path
// order. A node listed equals the node of the same path asked alone.
class BulkDisk final : public rimvale::FileSystem {
 public:
  explicit BulkDisk(std::shared_ptr<const rimvale::DiskFileSystem> disk) : disk_(std::move(disk)) {}

  std::optional<rimvale::Node> node(const rimvale::ItemPath& path) const override;
  std::vector<rimvale::Node> children(const rimvale::ItemPath& path) const override;
  bool canList(const rimvale::ItemPath& path) const override;
  std::int64_t size(const rimvale::ItemPath& path) const override;
  std::optional<base::Bytes> contents(const rimvale::ItemPath& path,
                                      std::size_t limit) const override;
  std::optional<rimvale::ItemPath> linkTarget(const rimvale::ItemPath& path) const override;
  // Always false.
  bool isNetwork(const rimvale::ItemPath& path) const override;
  bool readPieces(const rimvale::ItemPath& path, std::size_t limit,
                  const std::function<void(std::span<const std::uint8_t>)>& take) const override;
  std::optional<base::Bytes> readRange(const rimvale::ItemPath& path, std::uint64_t offset,
                                       std::size_t limit) const override;

 private:
  std::shared_ptr<const rimvale::DiskFileSystem> disk_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_SCAN_BULK_DISK_H_
