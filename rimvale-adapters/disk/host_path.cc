/*
 * Builds a host path by joining the host folder to the place the disk resolves inside it, falling
 * back to the resolved parent plus the name.
 */
#include "rimvale-adapters/disk/host_path.h"

namespace rimvale {
namespace {

std::string below(const std::string& folder, const std::string& relative) {
  if (relative.empty()) return folder;
  return folder.ends_with('/') ? folder + relative : folder + "/" + relative;
}

}  // namespace

std::optional<std::string> hostPathOf(const DiskFileSystem& disk, const std::string& folder,
                                      const ItemPath& path) {
  const auto relative = disk.relativeOf(path);
  if (!relative) return std::nullopt;
  if (const auto real = disk.folder().resolved(*relative)) return below(folder, *real);
  // An entry that has a status but does not resolve, such as a dangling link, gets no path,
  // because a host program would follow the link itself.
  if (relative->empty() || disk.folder().status(*relative)) return std::nullopt;
  const auto parent = disk.relativeOf(path.parent());
  const auto realParent = parent ? disk.folder().resolved(*parent) : std::nullopt;
  if (!realParent) return std::nullopt;
  return below(below(folder, *realParent), path.name());
}

}  // namespace rimvale
