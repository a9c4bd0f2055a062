#ifndef TARVIK_PLATFORM_NETWORK_VOLUME_H_
#define TARVIK_PLATFORM_NETWORK_VOLUME_H_

#include <string_view>

namespace platform {

// Whether the volume that holds the entry open as `fd` is reached over a network: NFS, SMB and
// CIFS, AFS, Coda, Ceph, NCP, and the FUSE file systems whose type names a network client
// (sshfs, rclone and the like). Other FUSE volumes, and any fd that cannot be examined, are
// taken as local.
bool isNetworkVolume(int fd);

// Whether a FUSE volume of the type `fuseType` ("fuse.sshfs", "fuse.rclone", ...) is a
// network client.
bool isNetworkFuseType(std::string_view fuseType);

}  // namespace platform

#endif  // TARVIK_PLATFORM_NETWORK_VOLUME_H_
