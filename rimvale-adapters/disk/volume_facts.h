#ifndef TARVIK_RIMVALE_ADAPTERS_DISK_VOLUME_FACTS_H_
#define TARVIK_RIMVALE_ADAPTERS_DISK_VOLUME_FACTS_H_

// What the volume that holds an entry of the Mac's disk says of itself (statvfs of the entry,
// reached as every request of the disk is and never through a final link). Nothing when the
// entry cannot be reached.

#include <cstdint>
#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

// Whether the volume is mounted read-only (ST_RDONLY).
std::optional<bool> volumeIsReadOnly(const DiskFileSystem& disk, const ItemPath& path);

// The bytes an unprivileged user may still write on the volume (f_bavail × f_frsize).
std::optional<std::int64_t> volumeAvailableBytes(const DiskFileSystem& disk, const ItemPath& path);

// The device that holds the entry at `path` itself.
struct VolumeDevice {
  std::uint32_t major;
  std::uint32_t minor;
  friend bool operator==(const VolumeDevice&, const VolumeDevice&) = default;
};
std::optional<VolumeDevice> deviceOf(const DiskFileSystem& disk, const ItemPath& path);

// The top folder of the volume that holds the folder at `path`: the last folder met walking up
// while the device stays the same, never above the disk's own folder.
std::optional<ItemPath> volumeTopOf(const DiskFileSystem& disk, const ItemPath& path);

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_DISK_VOLUME_FACTS_H_
