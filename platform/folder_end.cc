#include "platform/folder_end.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <array>

namespace platform {
namespace {

// The file systems whose folder reads stop short of a full buffer only at a folder's end.
constexpr std::array<long, 4> kWholeBatchFileSystems{EXT4_SUPER_MAGIC, TMPFS_MAGIC, XFS_SUPER_MAGIC,
                                                     BTRFS_SUPER_MAGIC};

bool fillsWholeBatches(int fd) {
  struct statfs facts {};
  if (::fstatfs(fd, &facts) != 0) return false;
  for (const long type : kWholeBatchFileSystems)
    if (static_cast<long>(facts.f_type) == type) return true;
  return false;
}

bool holdsAMount(const std::string& folder,
                 const std::unordered_map<std::uint64_t, Mount>& mounts) {
  const std::string inside = folder == "/" ? folder : folder + "/";
  for (const auto& [id, mount] : mounts)
    if (mount.mountPoint.size() > inside.size() && mount.mountPoint.starts_with(inside))
      return true;
  return false;
}

}  // namespace

FolderEnd folderEndBelow(int folderFd, const std::string& hostPath,
                         const std::unordered_map<std::uint64_t, Mount>& mounts) {
  // An empty table tells nothing of what is mounted below.
  if (!hostPath.starts_with('/') || mounts.empty() || holdsAMount(hostPath, mounts) ||
      !fillsWholeBatches(folderFd))
    return FolderEnd::emptyBatch;
  return FolderEnd::shortBatch;
}

}  // namespace platform
