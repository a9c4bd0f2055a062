#ifndef TARVIK_PLATFORM_MOUNT_PATHS_H_
#define TARVIK_PLATFORM_MOUNT_PATHS_H_

// Where an open entry lies: its host path, and that path as a path inside the file system of
// the mount that holds it.

#include <optional>
#include <string>

#include "platform/mount_table.h"

namespace platform {

// The host path of the entry open as `fd` (an O_PATH descriptor will do), as the kernel names
// it; nothing when the kernel gives no absolute path (an entry outside this process's root).
std::optional<std::string> hostPathOf(int fd);

// Whether the host path `path` is the mount point of `mount` or lies below it.
bool liesBelow(const std::string& path, const Mount& mount);

// `path`, below the mount point of `mount`, as a path inside the file system mounted there: the
// mount's root joined with the path below its mount point ("/" for the root itself).
std::string insideFileSystem(const std::string& path, const Mount& mount);

}  // namespace platform

#endif  // TARVIK_PLATFORM_MOUNT_PATHS_H_
