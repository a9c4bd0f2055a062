#ifndef TARVIK_RIMVALE_ADAPTERS_TRASH_FOLDER_TRASH_H_
#define TARVIK_RIMVALE_ADAPTERS_TRASH_FOLDER_TRASH_H_

// A folder of the Mac's disk that plays the part of the Trash: items are renamed into it under
// a free name (TrashNames::free), never replacing anything, and come back with putBackItem.
// Any thread; it keeps no state but its folder.

#include <memory>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/removal/trash.h"
#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/trash/system_trash.h"

namespace rimvale {

class FolderTrash final : public Trash {
 public:
  // Trashes items of `disk` into `folder`; the read-only probe as SystemTrash's.
  FolderTrash(std::shared_ptr<const DiskFileSystem> disk, ItemPath folder,
              ReadOnlyProbe readOnly = {});

  const ItemPath& folder() const { return folder_; }

  // The folder test: the item is there, the folder is there (its path's links followed), the
  // item's volume is known to be writable, and item and folder lie on one device.
  bool hasTrash(const ItemPath& path) const override;
  // Fails with fileWriteVolumeReadOnly, before touching anything, where the test fails. A name
  // is taken when anything lies there, a dangling link included; a name taken between the look
  // and the move fails the move (fileWriteFileExists) instead of replacing.
  TrashResult trash(const ItemPath& path) override;
  RestoreResult restore(const ItemPath& trashed, const ItemPath& original) override;

 private:
  std::shared_ptr<const DiskFileSystem> disk_;
  ItemPath folder_;
  ReadOnlyProbe readOnly_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_TRASH_FOLDER_TRASH_H_
