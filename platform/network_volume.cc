/*
 * Tells network volumes from local ones by the file-system magic number that fstatfs reports. FUSE
 * file systems share one magic, so for them the mount is looked up in the kernel's table and its
 * type name compared with known clients. A failure on the way gives false.
 */
#include "platform/network_volume.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <array>
#include <cstddef>

#include "platform/mount_table.h"

namespace platform {
namespace {

constexpr std::array<long, 11> kNetworkMagics{
    NFS_SUPER_MAGIC, SMB_SUPER_MAGIC,       CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC,
    AFS_SUPER_MAGIC, AFS_FS_MAGIC,          CODA_SUPER_MAGIC, CEPH_SUPER_MAGIC,
    NCP_SUPER_MAGIC, 0x47504653 /* GPFS */, 0x013111A8 /* IBRIX */};

constexpr std::array<std::string_view, 12> kNetworkFuseClients{
    "sshfs", "rclone",    "s3fs",   "gcsfuse", "curlftpfs", "smbnetfs",
    "davfs", "glusterfs", "goofys", "cephfs",  "ceph",      "afpfs"};

}  // namespace

bool isNetworkFuseType(std::string_view fuseType) {
  for (const std::string_view prefix : {"fuse.", "fuseblk."}) {
    if (!fuseType.starts_with(prefix)) continue;
    // The whole rest must match: "fuse.sshfs" leaves "sshfs", which is listed, while "fuse.sshfs2"
    // matches nothing.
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
  const auto id = mountIDOf(fd);
  if (!id) return false;
  // Reads the table afresh at each call, but only for FUSE volumes, as the others were settled by
  // their magic above.
  const auto mounts = readMountTable();
  const auto mount = mounts.find(*id);
  return mount != mounts.end() && isNetworkFuseType(mount->second.type);
}

}  // namespace platform
