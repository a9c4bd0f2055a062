/*
 * Builds a callable that moves one item into a Trash folder and answers with the place it chose,
 * or with an error text. Each call opens its own descriptors in a fixed order: the Mac folder,
 * then the Trash and the item's folder below it. Every check comes before the rename, which is the
 * last step, so a refusal leaves the item where it was. Calls share only the captured disk, folder
 * path and hook.
 */
#include "rimvale-adapters/helper/root_trash_move.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "RimvaleCore/removal/trash.h"
#include "platform/file_status.h"
#include "platform/rooted_folder.h"

namespace rimvale {
namespace {

std::string systemMessage(int error) { return std::strerror(error); }

// The folder at `path` of the disk, opened below the Mac folder without following a link.
platform::UniqueFd folderAt(int macFd, const DiskFileSystem& disk, const ItemPath& path) {
  const auto relative = disk.relativeOf(path);
  if (!relative) {
    errno = ENOENT;  // a path the disk does not serve: nothing there to move
    return platform::UniqueFd();
  }
  return platform::openFolderBelow(macFd, *relative);
}

}  // namespace

HelperService::Move rootTrashMove(std::shared_ptr<const DiskFileSystem> disk, std::string macFolder,
                                  std::function<void(const ItemPath& chosen)> beforeRename) {
  return [disk = std::move(disk), macFolder = std::move(macFolder),
          beforeRename = std::move(beforeRename)](
             const ItemPath& item, const Node& checked, const ItemPath& trash,
             std::uint32_t uid) -> std::variant<ItemPath, std::string> {
    const platform::UniqueFd mac(::open(macFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!mac) return systemMessage(errno);
    const platform::UniqueFd trashFd = folderAt(mac.get(), *disk, trash);
    // A Trash that cannot be opened gives no status, so it ends in the same refusal as a wrong
    // owner or a non-folder.
    const auto trashStatus = trashFd ? platform::statusOf(trashFd.get()) : std::nullopt;
    if (!trashStatus || !trashStatus->isFolder() || trashStatus->owner != uid)
      return std::string(HelperService::kNotTheCallers);
    const platform::UniqueFd parent = folderAt(mac.get(), *disk, item.parent());
    if (!parent) return systemMessage(errno);
    const std::string name = item.name();
    const auto status = platform::statusAt(parent.get(), name.c_str());
    if (!status) return systemMessage(errno);
    // Inode numbers are unique only within one device, so both must match.
    if (status->inode != checked.fileID || DiskFileSystem::deviceOf(*status) != checked.device)
      return systemMessage(ESTALE);
    // The names are looked up in the Trash descriptor already checked, the same one the rename
    // uses, so choice and move concern one folder.
    const auto chosen = TrashNames::free(name, trash, [&](const ItemPath& candidate) {
      return platform::statusAt(trashFd.get(), candidate.name().c_str()).has_value();
    });
    if (!chosen) return systemMessage(EEXIST);
    if (beforeRename) beforeRename(*chosen);
    // This rename cannot cross file systems: a Trash on another one fails here with the system's
    // message.
    if (::renameat2(parent.get(), name.c_str(), trashFd.get(), chosen->name().c_str(),
                    RENAME_NOREPLACE) != 0)
      return systemMessage(errno);
    return *chosen;
  };
}

}  // namespace rimvale
