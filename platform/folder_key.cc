/*
 * Builds a folder's key by going from the descriptor to the entry behind any mirror mounts, then
 * to its host path, mount and volume UUID, and falls back to the path alone when the mount or the
 * UUID is not found.
 */
#include "platform/folder_key.h"

#include "platform/mirror_mounts.h"
#include "platform/mount_paths.h"
#include "platform/volume_uuid.h"

namespace platform {

std::optional<std::string> stableFolderKey(int fd, MountTable& mounts,
                                           const std::string& uuidFolder) {
  const UniqueFd folder = entryBehindMirrors(fd, mounts);
  if (!folder) return std::nullopt;
  const std::optional<std::string> path = hostPathOf(folder.get());
  if (!path) return std::nullopt;
  const auto id = mountIDOf(folder.get());
  const auto mount = id ? mounts.mount(*id) : std::nullopt;
  if (mount && liesBelow(*path, *mount)) {
    if (const auto uuid = volumeUuidOf(folder.get(), *mount, uuidFolder))
      return "uuid " + *uuid + " " + insideFileSystem(*path, *mount);
  }
  return "path " + *path;
}

}  // namespace platform
