#ifndef TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UNPACK_H_
#define TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UNPACK_H_

// The archives of an update, unpacked by the Mac's tools as the table of Mac tools maps them
// here: a zip with `ditto -x -k`, a tar with `tar -xf ... -C`, a disk image attached with
// `hdiutil`, its apps copied out with `ditto` and the image detached again. Every tool runs
// through Tool with no added environment, on host paths of the Mac's disk (hostPathOf).

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/updates/update_door.h"
#include "platform/mac_tools/mac_tool_table.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

// The detach run's limit, in seconds.
inline constexpr double kDetachSeconds = 30;

// What unpacking works on: the Mac's disk, the host folder that holds it, and its tools.
struct UnpackPlace {
  std::shared_ptr<const DiskFileSystem> disk;
  std::string hostFolder;
  platform::MacTools tools;
};

// Unpacks `archive` of `kind` into `dest` (made first, with its parents), each tool run within
// `seconds`. The app bundles then in `dest` (see appsIn). A tool that does not start or runs
// past its time gives UpdateTimeout; a tool that exits non-zero fileReadCorruptFile; a folder
// that cannot be made the system's error. A disk image is attached at a fresh folder
// "mount-XXXXXXXX" (8 upper-case hexadecimal characters) beside `dest`; a failed copy from it is
// followed by the detach, a failed attach is not; the mount folder stays.
UnpackResult unpackArchive(const UnpackPlace& place, const ItemPath& archive,
                           UpdateRoute::Archive kind, const ItemPath& dest, double seconds,
                           std::stop_token stop);

// The app bundles in `folder`: its entries ending in ".app", and those of its subfolders one
// level down; names beginning with "." are skipped at the top, and links are skipped at both
// levels (an archive could offer a link named like an app to a place outside it). Sorted by
// their text.
std::vector<ItemPath> appsIn(const DiskFileSystem& disk, const ItemPath& folder);

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UNPACK_H_
