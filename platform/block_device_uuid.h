#ifndef TARVIK_PLATFORM_BLOCK_DEVICE_UUID_H_
#define TARVIK_PLATFORM_BLOCK_DEVICE_UUID_H_

// The file-system UUID that a block device holds, read from its superblock by libblkid (loaded
// at the first ask): the same text udev gives the device's /dev/disk/by-uuid link.

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

// The UUID of the file system on the block device `device`, read through the node `node` when
// it is that device (the source of a mount of it, say), else through the node libblkid finds by
// the number. Nothing when no node is found, it cannot be read (a disk is root's, as a rule) or
// it holds no file system with a UUID, or libblkid is missing.
std::optional<std::string> blockDeviceUuid(dev_t device, const std::string& node = "");

}  // namespace platform

#endif  // TARVIK_PLATFORM_BLOCK_DEVICE_UUID_H_
