/*
 * Moves a trashed item back with a single rename, on paths relative to the Mac folder. Bad paths
 * and an occupied place are refused before any folder is made.
 */
#include "rimvale-adapters/trash/put_back_item.h"

#include <cerrno>

#include "platform/entry_writes.h"
#include "rimvale-adapters/disk/system_failure.h"

namespace rimvale {

RestoreResult putBackItem(const DiskFileSystem& disk, const ItemPath& trashed,
                          const ItemPath& original) {
  const auto from = disk.relativeOf(trashed);
  const auto to = disk.relativeOf(original);
  const auto toFolder = disk.relativeOf(original.parent());
  if (!from || !to || !toFolder || original.isRoot()) return systemFailure(ENOENT);
  if (disk.folder().status(*to)) return FileFailure::of(FileError::fileWriteFileExists);
  if (const int error = platform::makeFoldersIn(disk.folder(), *toFolder, 0777); error != 0)
    return systemFailure(error);
  // Slots come after the folders, since the destination's slot holds its parent folder open.
  const auto fromSlot = disk.folder().slot(*from);
  if (!fromSlot) return systemFailure(errno);
  const auto toSlot = disk.folder().slot(*to);
  if (!toSlot) return systemFailure(errno);
  // A place filled since the look above still fails here, with EEXIST.
  if (const int error = platform::renameWithoutReplacing(*fromSlot, *toSlot); error != 0)
    return systemFailure(error);
  return std::nullopt;
}

}  // namespace rimvale
