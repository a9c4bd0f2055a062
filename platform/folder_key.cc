#include "platform/folder_key.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace platform {
namespace {

// The name of the entry of `folder` that leads to the block device `device`.
std::optional<std::string> uuidOf(dev_t device, const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing) return std::nullopt;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat found {};
    if (::stat((folder + "/" + name).c_str(), &found) == 0 && S_ISBLK(found.st_mode) &&
        found.st_rdev == device)
      return name;
  }
  return std::nullopt;
}

// The host path of the entry open as `fd`, as the kernel names it.
std::optional<std::string> hostPathOf(int fd) {
  std::error_code error;
  const auto path =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
  if (error || !path.starts_with('/')) return std::nullopt;
  return path;
}

// `path` (below `mountPoint`) as a path inside the file system mounted there from `root`.
std::string insideFileSystem(const std::string& path, const Mount& mount) {
  std::string below = path.substr(mount.mountPoint == "/" ? 0 : mount.mountPoint.size());
  std::string inside = mount.root == "/" ? below : mount.root + below;
  return inside.empty() ? "/" : inside;
}

}  // namespace

std::optional<std::string> stableFolderKey(int fd, MountTable& mounts,
                                           const std::string& uuidFolder) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  const std::optional<std::string> path = hostPathOf(fd);
  if (!path) return std::nullopt;
  const auto id = mountIDOf(fd);
  const auto mount = id ? mounts.mount(*id) : std::nullopt;
  const bool below = mount && (mount->mountPoint == "/" || *path == mount->mountPoint ||
                               path->starts_with(mount->mountPoint + "/"));
  if (below) {
    if (const auto uuid = uuidOf(status.st_dev, uuidFolder))
      return "uuid " + *uuid + " " + insideFileSystem(*path, *mount);
  }
  return "path " + *path;
}

}  // namespace platform
