/*
 * Finds the host path of an open descriptor and translates it into a path inside the mounted file
 * system. Check liesBelow before calling insideFileSystem, which cuts off the mount point's length
 * without comparing.
 */
#include "platform/mount_paths.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::optional<std::string> hostPathOf(int fd) {
  std::error_code error;
  const auto path =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
  // Pipes and sockets have link texts such as "pipe:[123]", which are no paths.
  if (error || !path.starts_with('/')) return std::nullopt;
  return path;
}

bool liesBelow(const std::string& path, const Mount& mount) {
  // The added slash keeps /mnt/database from counting as below /mnt/data.
  return mount.mountPoint == "/" || path == mount.mountPoint ||
         path.starts_with(mount.mountPoint + "/");
}

std::string insideFileSystem(const std::string& path, const Mount& mount) {
  std::string below = path.substr(mount.mountPoint == "/" ? 0 : mount.mountPoint.size());
  // With mount point /mnt and root /sub, /mnt/a becomes /sub/a. The mount point itself with root
  // "/" leaves an empty string, returned as "/".
  std::string inside = mount.root == "/" ? below : mount.root + below;
  return inside.empty() ? "/" : inside;
}

}  // namespace platform
