/*
 * Tells facts about the volume that holds a path. Free space and the read-only flag come from
 * fstatvfs on the opened entry, while the device and the volume's top folder come from entry
 * statuses. Each answer is empty when the path has no place on the disk or the entry cannot be
 * reached.
 */
#include "rimvale-adapters/disk/volume_facts.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <limits>

namespace rimvale {
namespace {

std::optional<struct statvfs> volumeOf(const DiskFileSystem& disk, const ItemPath& path) {
  const auto relative = disk.relativeOf(path);
  if (!relative) return std::nullopt;
  // O_PATH is enough for fstatvfs and needs no read permission on the entry itself.
  const platform::UniqueFd entry = disk.folder().openEntry(*relative, O_PATH);
  struct statvfs volume {};
  if (!entry || ::fstatvfs(entry.get(), &volume) != 0) return std::nullopt;
  return volume;
}

}  // namespace

std::optional<bool> volumeIsReadOnly(const DiskFileSystem& disk, const ItemPath& path) {
  const auto volume = volumeOf(disk, path);
  if (!volume) return std::nullopt;
  return (volume->f_flag & ST_RDONLY) != 0;
}

std::optional<std::int64_t> volumeAvailableBytes(const DiskFileSystem& disk, const ItemPath& path) {
  const auto volume = volumeOf(disk, path);
  if (!volume) return std::nullopt;
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const std::uint64_t blocks = volume->f_bavail;
  const std::uint64_t blockSize = volume->f_frsize;
  // Dividing first keeps the product from overflowing: with 4096-byte blocks, more than
  // 2251799813685247 of them answer the largest int64.
  if (blockSize != 0 && blocks > kMost / blockSize) return static_cast<std::int64_t>(kMost);
  return static_cast<std::int64_t>(blocks * blockSize);
}

std::optional<VolumeDevice> deviceOf(const DiskFileSystem& disk, const ItemPath& path) {
  const auto relative = disk.relativeOf(path);
  const auto status = relative ? disk.folder().status(*relative) : std::nullopt;
  if (!status) return std::nullopt;
  return VolumeDevice{status->deviceMajor, status->deviceMinor};
}

std::optional<ItemPath> volumeTopOf(const DiskFileSystem& disk, const ItemPath& path) {
  const auto device = deviceOf(disk, path);
  if (!device) return std::nullopt;
  ItemPath top = path;
  // Climbs while the parent is on the same device, and stops at "/", whose relative path is empty,
  // or below a parent whose status cannot be read.
  while (disk.relativeOf(top) != std::string() && deviceOf(disk, top.parent()) == device)
    top = top.parent();
  return top;
}

}  // namespace rimvale
