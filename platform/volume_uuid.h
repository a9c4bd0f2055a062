#ifndef TARVIK_PLATFORM_VOLUME_UUID_H_
#define TARVIK_PLATFORM_VOLUME_UUID_H_

// The UUID of a file system, as udev names the links of /dev/disk/by-uuid, found by whichever
// road this machine and this user have.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/mount_table.h"

namespace platform {

// The UUID of the file system that holds the entry open as `fd` (an O_PATH descriptor will do)
// on the mount `mount`: the name of the entry of `uuidFolder` that leads to its block device;
// else the one the block device itself holds (block_device_uuid.h, through the mount's source
// when that is the device; for a user who may read it); else the one the file system tells
// (`fileSystemUuid`, for any user). A UUID of zeros alone is none. Nothing when none tells.
std::optional<std::string> volumeUuidOf(int fd, const Mount& mount,
                                        const std::string& uuidFolder = "/dev/disk/by-uuid");

// The name of the entry of `folder` that is the block device `device`, or a link to it.
std::optional<std::string> uuidEntryOf(dev_t device, const std::string& folder);

// The UUID the file system that holds the entry open as `fd` tells of itself (FS_IOC_GETFSUUID),
// in the form of by-uuid names: 16 bytes as 8-4-4-4-12 lowercase hex digits, any other length
// as plain hex digits. Nothing where the file system tells none or the entry cannot be opened
// for reading.
std::optional<std::string> fileSystemUuid(int fd);

}  // namespace platform

#endif  // TARVIK_PLATFORM_VOLUME_UUID_H_
