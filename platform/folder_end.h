#ifndef TARVIK_PLATFORM_FOLDER_END_H_
#define TARVIK_PLATFORM_FOLDER_END_H_

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/folder_entries.h"
#include "platform/mount_table.h"

namespace platform {

// How readings of the folders below the folder open as `folderFd`, whose path on the host is
// `hostPath`, tell their end, this moment:
// `shortBatch` when the folder lies on a local file system that fills each batch as far as the
// buffer holds until the folder ends (ext4, tmpfs, xfs, btrfs) and nothing is mounted below it,
// so that every folder below lies on that file system; `emptyBatch` otherwise. `mounts` is the
// process's mount table.
FolderEnd folderEndBelow(int folderFd, const std::string& hostPath,
                         const std::unordered_map<std::uint64_t, Mount>& mounts = readMountTable());

}  // namespace platform

#endif  // TARVIK_PLATFORM_FOLDER_END_H_
