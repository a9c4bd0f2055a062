/*
 * Renames items into the Trash folder of their volume and back out. The test and the move both ask
 * the read-only probe before TrashFolder::of, so a Trash is made only on a volume known to be
 * writable. The move then tries free names until a rename succeeds or fails for a reason other
 * than a taken name.
 */
#include "rimvale-adapters/trash/system_trash.h"

#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/entry_writes.h"
#include "rimvale-adapters/disk/system_failure.h"
#include "rimvale-adapters/disk/volume_facts.h"
#include "rimvale-adapters/trash/put_back_item.h"
#include "rimvale-adapters/trash/trash_folder.h"

namespace rimvale {

SystemTrash::SystemTrash(std::shared_ptr<const DiskFileSystem> disk, ItemPath home,
                         ReadOnlyProbe readOnly)
    : disk_(std::move(disk)),
      home_(std::move(home)),
      readOnly_(std::move(readOnly)),
      user_(::getuid()) {
  // The default probe holds its own share of the disk, not `this`.
  if (!readOnly_)
    readOnly_ = [disk = disk_](const ItemPath& path) { return volumeIsReadOnly(*disk, path); };
}

bool SystemTrash::hasTrash(const ItemPath& path) const {
  // A probe without an answer counts as read-only.
  const auto readOnly = readOnly_(path);
  return readOnly && !*readOnly && TrashFolder::of(*disk_, home_, path, user_, true);
}

TrashResult SystemTrash::trash(const ItemPath& path) {
  const auto readOnly = readOnly_(path);
  auto folder =
      readOnly && !*readOnly ? TrashFolder::of(*disk_, home_, path, user_, true) : std::nullopt;
  if (!folder) return FileFailure::of(FileError::fileWriteVolumeReadOnly);
  const auto item = disk_->relativeOf(path);
  auto from = item ? disk_->folder().slot(*item) : std::nullopt;
  // A path outside the disk made no slot call, so errno would say nothing about it.
  if (!from) return systemFailure(item ? errno : ENOENT);

  std::set<std::string> lost;  // names taken between the look and the move
  // A lost name stays ruled out even if the look finds it free again, so each retry moves on.
  const auto taken = [&](const ItemPath& candidate) {
    return lost.contains(candidate.name()) || disk_->node(candidate).has_value();
  };
  for (;;) {
    const auto place = TrashNames::free(path.name(), folder->path, taken);
    if (!place) return FileFailure::of(FileError::fileWriteFileExists);
    // The slot owns its descriptor; a duplicate keeps the folder's own open for another round.
    const platform::EntrySlot to{platform::UniqueFd(::dup(folder->fd.get())), place->name()};
    if (!to.folder) return systemFailure(errno);
    const int error = platform::renameWithoutReplacing(*from, to);
    if (error == 0) return *place;
    if (error != EEXIST) return systemFailure(error);
    lost.insert(place->name());
  }
}

RestoreResult SystemTrash::restore(const ItemPath& trashed, const ItemPath& original) {
  return putBackItem(*disk_, trashed, original);
}

}  // namespace rimvale
