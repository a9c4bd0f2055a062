#ifndef TARVIK_PLATFORM_MIRROR_MOUNTS_H_
#define TARVIK_PLATFORM_MIRROR_MOUNTS_H_

// A FUSE mount that shows another folder (bindfs and its kind, which name that folder as the
// mount's source) leads to that folder: what is found through the mount is found behind it too,
// on the volume that really holds it.

#include "platform/mount_table.h"
#include "platform/unique_fd.h"

namespace platform {

// How many mirror mounts on top of each other are followed.
inline constexpr int kMirrorDepth = 8;

// The entry open as `fd` as it lies behind every mirror mount it is reached through: on a FUSE
// mount whose source is the absolute path of a folder, the entry at the same path below that
// folder, and so on, at most kMirrorDepth deep. Only a mount made by root or by this process's
// user is followed, since the source is a name its maker chose. An O_PATH descriptor; the entry
// itself (a new descriptor of it) where no mount is followed or the entry behind cannot be
// opened; invalid only when `fd` cannot be duplicated.
UniqueFd entryBehindMirrors(int fd, MountTable& mounts);

// Whether `mount` is a FUSE mount made by root or by `user`, whose source is an absolute path.
bool isFollowedMirror(const Mount& mount, unsigned user);

}  // namespace platform

#endif  // TARVIK_PLATFORM_MIRROR_MOUNTS_H_
