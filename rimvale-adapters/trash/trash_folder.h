#ifndef TARVIK_RIMVALE_ADAPTERS_TRASH_TRASH_FOLDER_H_
#define TARVIK_RIMVALE_ADAPTERS_TRASH_TRASH_FOLDER_H_

// The one rule for where the Trash of an item on the Mac's disk lies, shared by every mover
// that uses the Mac's own Trash folders:
//   - the ".Trash" of the Mac user's home, for an item whose folder is on the home's device;
//   - else "<mount point>/.Trashes/<uid>" of the item's volume, the mount point found by walking
//     up from the item's folder while the device stays the same, never above the Mac folder.
// Every folder on the way is opened without following a link: a ".Trash", ".Trashes" or "<uid>"
// that is a link, or no folder, gives no Trash. When asked to create, the missing last folder
// is made as the calling user with mode 0700 (the home's ".Trash", or "<uid>" inside an existing
// ".Trashes"; a volume without ".Trashes" has no Trash).

#include <sys/types.h>

#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "platform/unique_fd.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

struct TrashFolder {
  ItemPath path;
  // The folder itself, open without a link followed anywhere below the folder that holds it:
  // moves into the Trash go through it, never through `path` again.
  platform::UniqueFd fd;

  // The Trash of the item at `item` for the user `uid` (normally getuid()), whose home on the
  // Mac is `home`; nothing when it has none.
  static std::optional<TrashFolder> of(const DiskFileSystem& disk, const ItemPath& home,
                                       const ItemPath& item, uid_t uid, bool create);

  // The same Trash found by root for the user `uid`, who never has a folder made in their home:
  // on a volume other than the home's a missing ".Trashes" is made root's with mode 01333 and a
  // missing "<uid>" the user's with mode 0700, each made, opened without following a link and
  // then given its owner and mode through its descriptor; a ".Trashes" that is not root's gives
  // no Trash.
  // Whether the Trash of the item at `item` is the ".Trash" of the home `home`.
  static bool inHome(const DiskFileSystem& disk, const ItemPath& home, const ItemPath& item);

  static std::optional<TrashFolder> ofAsRoot(const DiskFileSystem& disk, const ItemPath& home,
                                             const ItemPath& item, uid_t uid);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_TRASH_TRASH_FOLDER_H_
