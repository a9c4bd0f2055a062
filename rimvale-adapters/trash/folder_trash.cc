/*
 * Trashes an item by renaming it within one device, after `hasTrash` has confirmed that the item,
 * the folder and a writable volume are there. `trash` then picks a free name, opens a slot for
 * each end and renames without replacing.
 */
#include "rimvale-adapters/trash/folder_trash.h"

#include <cerrno>

#include "platform/entry_writes.h"
#include "rimvale-adapters/disk/system_failure.h"
#include "rimvale-adapters/disk/volume_facts.h"
#include "rimvale-adapters/trash/put_back_item.h"

namespace rimvale {

FolderTrash::FolderTrash(std::shared_ptr<const DiskFileSystem> disk, ItemPath folder,
                         ReadOnlyProbe readOnly)
    : disk_(std::move(disk)), folder_(std::move(folder)), readOnly_(std::move(readOnly)) {
  // Captures `disk_`, since the parameter `disk` has already been moved from; the copy keeps the
  // disk alive with the probe.
  if (!readOnly_)
    readOnly_ = [disk = disk_](const ItemPath& path) { return volumeIsReadOnly(*disk, path); };
}

bool FolderTrash::hasTrash(const ItemPath& path) const {
  const auto item = disk_->relativeOf(path);
  const auto itemStatus = item ? disk_->folder().status(*item) : std::nullopt;
  const auto folder = disk_->relativeOf(folder_);
  const auto real = folder ? disk_->folder().resolved(*folder) : std::nullopt;
  const auto folderStatus = real ? disk_->folder().status(*real) : std::nullopt;
  if (!itemStatus || !folderStatus) return false;
  const auto readOnly = readOnly_(path);
  // An unknown read-only state counts as no Trash.
  return readOnly && !*readOnly && itemStatus->deviceMajor == folderStatus->deviceMajor &&
         itemStatus->deviceMinor == folderStatus->deviceMinor;
}

TrashResult FolderTrash::trash(const ItemPath& path) {
  if (!hasTrash(path)) return FileFailure::of(FileError::fileWriteVolumeReadOnly);
  const auto place = TrashNames::free(path.name(), folder_, [this](const ItemPath& candidate) {
    return disk_->node(candidate).has_value();
  });
  if (!place) return FileFailure::of(FileError::fileWriteFileExists);
  // The dereference relies on `hasTrash` having already found a relative path for this item.
  const auto from = disk_->folder().slot(*disk_->relativeOf(path));
  // `errno` is read at once, before another call can change it.
  if (!from) return systemFailure(errno);
  const auto to = disk_->folder().slot(*disk_->relativeOf(*place));
  if (!to) return systemFailure(errno);
  if (const int error = platform::renameWithoutReplacing(*from, *to); error != 0)
    return systemFailure(error);
  return *place;
}

RestoreResult FolderTrash::restore(const ItemPath& trashed, const ItemPath& original) {
  return putBackItem(*disk_, trashed, original);
}

}  // namespace rimvale
