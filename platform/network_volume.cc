#include "platform/network_volume.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace platform {
namespace {

constexpr std::array<long, 11> kNetworkMagics{
    NFS_SUPER_MAGIC, SMB_SUPER_MAGIC,       CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC,
    AFS_SUPER_MAGIC, AFS_FS_MAGIC,          CODA_SUPER_MAGIC, CEPH_SUPER_MAGIC,
    NCP_SUPER_MAGIC, 0x47504653 /* GPFS */, 0x013111A8 /* IBRIX */};

constexpr std::array<std::string_view, 12> kNetworkFuseClients{
    "sshfs", "rclone",    "s3fs",   "gcsfuse", "curlftpfs", "smbnetfs",
    "davfs", "glusterfs", "goofys", "cephfs",  "ceph",      "afpfs"};

// The id of the mount that holds the fd, as /proc/self/mountinfo numbers mounts.
std::optional<std::uint64_t> mountID(int fd) {
  struct statx found {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &found) != 0 ||
      (found.stx_mask & STATX_MNT_ID) == 0)
    return std::nullopt;
  return found.stx_mnt_id;
}

// The file-system type of the mount with `id`, as /proc/self/mountinfo names it.
std::optional<std::string> mountType(std::uint64_t id) {
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::uint64_t lineID = 0;
    if (!(fields >> lineID) || lineID != id) continue;
    const std::size_t separator = line.find(" - ");
    if (separator == std::string::npos) return std::nullopt;
    std::istringstream rest(line.substr(separator + 3));
    std::string type;
    if (rest >> type) return type;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool isNetworkFuseType(std::string_view fuseType) {
  for (const std::string_view prefix : {"fuse.", "fuseblk."}) {
    if (!fuseType.starts_with(prefix)) continue;
    const std::string_view client = fuseType.substr(prefix.size());
    for (const std::string_view known : kNetworkFuseClients)
      if (client == known) return true;
  }
  return false;
}

bool isNetworkVolume(int fd) {
  struct statfs volume {};
  if (::fstatfs(fd, &volume) != 0) return false;
  const long magic = static_cast<long>(volume.f_type);
  for (const long known : kNetworkMagics)
    if (magic == known) return true;
  if (magic != FUSE_SUPER_MAGIC) return false;
  const auto id = mountID(fd);
  const auto type = id ? mountType(*id) : std::nullopt;
  return type && isNetworkFuseType(*type);
}

}  // namespace platform
