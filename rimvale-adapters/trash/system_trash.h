#ifndef TARVIK_RIMVALE_ADAPTERS_TRASH_SYSTEM_TRASH_H_
#define TARVIK_RIMVALE_ADAPTERS_TRASH_SYSTEM_TRASH_H_

// The Mac's own Trash on the Mac's disk, without the Finder or a helper: an item goes into the
// Trash folder of its volume for this user (TrashFolder: the home's ".Trash" or the volume's
// ".Trashes/<uid>") under a free name, by a rename that never replaces, and comes back with
// putBackItem. Any thread; it keeps no state of its own.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/removal/trash.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

// Whether the volume of a path is read-only; nothing when that cannot be read.
using ReadOnlyProbe = std::function<std::optional<bool>(const ItemPath&)>;

class SystemTrash final : public Trash {
 public:
  // Trashes items of `disk` for the calling user, whose home on the Mac is `home`. Tests may
  // name the read-only probe; by default it is volumeIsReadOnly of the disk.
  SystemTrash(std::shared_ptr<const DiskFileSystem> disk, ItemPath home,
              ReadOnlyProbe readOnly = {});

  // The volume Trash test: the item's volume is known to be writable and the item's folder has a
  // Trash, which is made for the user when missing (see TrashFolder).
  bool hasTrash(const ItemPath& path) const override;
  // Fails with fileWriteVolumeReadOnly, before touching anything, where the test fails. The item
  // is renamed into the Trash under TrashNames::free; a name taken meanwhile (EEXIST) makes it try
  // the next one. Answers the path it got.
  TrashResult trash(const ItemPath& path) override;
  RestoreResult restore(const ItemPath& trashed, const ItemPath& original) override;

 private:
  std::shared_ptr<const DiskFileSystem> disk_;
  ItemPath home_;
  ReadOnlyProbe readOnly_;
  uid_t user_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_TRASH_SYSTEM_TRASH_H_
