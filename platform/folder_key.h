#ifndef TARVIK_PLATFORM_FOLDER_KEY_H_
#define TARVIK_PLATFORM_FOLDER_KEY_H_

// A name for a folder that stays the same when its volume is mounted again at another place,
// or is reached through a bind mount or a mirror mount of it, for state kept about the folder
// outside it.

#include <optional>
#include <string>

#include "platform/mount_table.h"

namespace platform {

// The key of the folder open as `fd` (an O_PATH descriptor will do), taken of the folder behind
// every mirror mount it is reached through (mirror_mounts.h): "uuid <UUID> <path>" when the
// UUID of its file system is known (volume_uuid.h, with `uuidFolder` for the by-uuid links),
// with the folder's path inside that file system (the mount's root joined with the path below
// its mount point); else "path <the folder's host path>". Nothing when the kernel does not tell
// where the folder is.
std::optional<std::string> stableFolderKey(int fd, MountTable& mounts,
                                           const std::string& uuidFolder = "/dev/disk/by-uuid");

}  // namespace platform

#endif  // TARVIK_PLATFORM_FOLDER_KEY_H_
