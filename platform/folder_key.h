#ifndef TARVIK_PLATFORM_FOLDER_KEY_H_
#define TARVIK_PLATFORM_FOLDER_KEY_H_

// A name for a folder that stays the same when its volume is mounted again at another place,
// for state kept about the folder outside it.

#include <optional>
#include <string>

#include "platform/mount_table.h"

namespace platform {

// The key of the folder open as `fd` (an O_PATH descriptor will do): "uuid <UUID> <path>" when
// an entry of `uuidFolder` (named by the file system's UUID, as /dev/disk/by-uuid names them)
// leads to the block device that holds the folder, with the folder's path inside that file
// system (the mount's root joined with the path below its mount point); else "path <the
// folder's host path>". Nothing when the kernel does not tell where the folder is.
std::optional<std::string> stableFolderKey(int fd, MountTable& mounts,
                                           const std::string& uuidFolder = "/dev/disk/by-uuid");

}  // namespace platform

#endif  // TARVIK_PLATFORM_FOLDER_KEY_H_
