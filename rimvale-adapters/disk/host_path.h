#ifndef TARVIK_RIMVALE_ADAPTERS_DISK_HOST_PATH_H_
#define TARVIK_RIMVALE_ADAPTERS_DISK_HOST_PATH_H_

#include <optional>
#include <string>

#include "RimvaleCore/files/item_path.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

// The host path of the entry at `path` of the Mac's disk, whose folder is the host folder
// `folder`, for handing to a program of the host: the entry's real place below the folder (each
// link on the way resolved as the disk resolves it), or for an entry not there yet its folder's
// real place and its name. Nothing for a path outside the disk or a place that cannot be
// resolved inside it, so a program is never given a place outside the Mac folder.
std::optional<std::string> hostPathOf(const DiskFileSystem& disk, const std::string& folder,
                                      const ItemPath& path);

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_DISK_HOST_PATH_H_
