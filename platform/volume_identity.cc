/*
 * Identifies the volume of an open entry by joining the kernel's file system id with the mount
 * table's mount point; if either is not found, there is no identity.
 */
#include "platform/volume_identity.h"

#include <sys/vfs.h>

#include <cstring>

namespace platform {

std::optional<VolumeIdentity> volumeIdentityOf(int fd, MountTable& mounts) {
  struct statfs volume {};
  if (::fstatfs(fd, &volume) != 0) return std::nullopt;
  const auto id = mountIDOf(fd);
  const auto mount = id ? mounts.mount(*id) : std::nullopt;
  if (!mount) return std::nullopt;
  std::int32_t halves[2];
  static_assert(sizeof halves == sizeof volume.f_fsid);
  // Copied as bytes because the C library does not offer the fields of f_fsid under a portable
  // name.
  std::memcpy(halves, &volume.f_fsid, sizeof halves);
  return VolumeIdentity{.mountPoint = mount->mountPoint, .first = halves[0], .second = halves[1]};
}

}  // namespace platform
