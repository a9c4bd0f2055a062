#ifndef TARVIK_RIMVALE_ADAPTERS_HELPER_ROOT_TRASH_MOVE_H_
#define TARVIK_RIMVALE_ADAPTERS_HELPER_ROOT_TRASH_MOVE_H_

// The helper's move of an item into a user's Trash folder, made as root so that no link a user
// puts in place between the policy check and the act can redirect it: the Trash folder and the
// item's folder are opened one component at a time below the Mac folder without following any
// link; the Trash folder's owner is checked on its descriptor; the item found there must be the
// node the policy checked (device and file number); the free name is chosen in the Trash
// descriptor; and the rename between the two descriptors never replaces anything (a name taken
// in between fails with the system's "File exists").

#include <functional>
#include <memory>
#include <string>

#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/helper/helper_service.h"

namespace rimvale {

// The move on `disk`, whose paths are served from the host folder `macFolder`. `beforeRename`,
// for tests, runs with the chosen place just before the rename.
HelperService::Move rootTrashMove(std::shared_ptr<const DiskFileSystem> disk, std::string macFolder,
                                  std::function<void(const ItemPath& chosen)> beforeRename = {});

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_HELPER_ROOT_TRASH_MOVE_H_
