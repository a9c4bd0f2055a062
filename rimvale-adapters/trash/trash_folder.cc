#include "rimvale-adapters/trash/trash_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/file_status.h"
#include "platform/rooted_folder.h"
#include "rimvale-adapters/disk/volume_facts.h"

namespace rimvale {
namespace {

// The folder `name` inside the folder open as `parent`, made first when missing and asked to.
std::optional<TrashFolder> folderIn(const platform::UniqueFd& parent, const std::string& name,
                                    ItemPath path, bool create) {
  if (!parent) return std::nullopt;
  platform::UniqueFd folder = platform::openFolderBelow(parent.get(), name);
  if (!folder && errno == ENOENT && create &&
      (::mkdirat(parent.get(), name.c_str(), 0700) == 0 || errno == EEXIST))
    folder = platform::openFolderBelow(parent.get(), name);
  if (!folder) return std::nullopt;
  return TrashFolder{std::move(path), std::move(folder)};
}

}  // namespace

std::optional<TrashFolder> TrashFolder::of(const DiskFileSystem& disk, const ItemPath& home,
                                           const ItemPath& item, uid_t uid, bool create) {
  if (item.isRoot() || !disk.relativeOf(item.parent())) return std::nullopt;
  const auto device = deviceOf(disk, item.parent());
  if (!device) return std::nullopt;

  const auto homeFolder = disk.relativeOf(home);
  if (homeFolder && deviceOf(disk, home) == device)
    return folderIn(disk.folder().openFolder(*homeFolder), ".Trash", home.appending(".Trash"),
                    create);

  const auto top = volumeTopOf(disk, item.parent());
  const platform::UniqueFd topFolder =
      top ? disk.folder().openFolder(*disk.relativeOf(*top)) : platform::UniqueFd();
  if (!topFolder) return std::nullopt;
  const platform::UniqueFd trashes = platform::openFolderBelow(topFolder.get(), ".Trashes");
  const std::string user = std::to_string(uid);
  return folderIn(trashes, user, top->appending(".Trashes").appending(user), create);
}

}  // namespace rimvale
