#ifndef TARVIK_PLATFORM_VOLUME_IDENTITY_H_
#define TARVIK_PLATFORM_VOLUME_IDENTITY_H_

#include <cstdint>
#include <optional>
#include <string>

#include "platform/mount_table.h"

namespace platform {

// Which volume holds an entry: the mount point of its mount and the file system's id.
struct VolumeIdentity {
  std::string mountPoint;  // as the mount table writes it, decoded (bytes, not repaired)
  std::int32_t first = 0;  // the two halves of the statfs f_fsid
  std::int32_t second = 0;

  friend bool operator==(const VolumeIdentity&, const VolumeIdentity&) = default;
};

// The volume of the entry open as `fd` (an O_PATH descriptor will do; a link is described, not
// followed), its mount looked up in `mounts`; nothing when the kernel does not tell.
std::optional<VolumeIdentity> volumeIdentityOf(int fd, MountTable& mounts);

}  // namespace platform

#endif  // TARVIK_PLATFORM_VOLUME_IDENTITY_H_
