/*
 * Finds, and where allowed makes, the Trash folder for an item and returns it open. The device of
 * the item's parent folder decides the place: the home's device leads to the home's ".Trash",
 * another one to ".Trashes" at the top of that volume. `of` acts as the calling user and makes at
 * most the last folder. `ofAsRoot` hands home items to `of` without creation and otherwise builds
 * the missing levels itself.
 */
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
  // EEXIST means another process made the folder after the first open, which is as good as making
  // it here. The second open still decides whether it is a real folder.
  if (!folder && errno == ENOENT && create &&
      (::mkdirat(parent.get(), name.c_str(), 0700) == 0 || errno == EEXIST))
    folder = platform::openFolderBelow(parent.get(), name);
  if (!folder) return std::nullopt;
  return TrashFolder{std::move(path), std::move(folder)};
}

// The folder `name` inside the folder open as `parent`; when missing, made and then given `owner`
// and `mode` through its own descriptor. A folder found there already keeps its owner and mode.
platform::UniqueFd madeByRoot(const platform::UniqueFd& parent, const std::string& name,
                              uid_t owner, mode_t mode) {
  if (!parent) return {};
  platform::UniqueFd folder = platform::openFolderBelow(parent.get(), name);
  // Only a missing folder is made; any other error, such as a link under that name, comes back as
  // an empty descriptor.
  if (folder || errno != ENOENT) return folder;
  if (::mkdirat(parent.get(), name.c_str(), 0700) != 0)
    return errno == EEXIST ? platform::openFolderBelow(parent.get(), name) : platform::UniqueFd();
  folder = platform::openFolderBelow(parent.get(), name);
  // mkdirat's mode is cut by the umask, so the exact mode is set here. A group of -1 leaves the
  // group unchanged.
  if (!folder || ::fchown(folder.get(), owner, static_cast<gid_t>(-1)) != 0 ||
      ::fchmod(folder.get(), mode) != 0)
    return {};
  return folder;
}

// madeByRoot keeps the owner of a folder it finds, so ownership has to be checked separately; an
// empty descriptor gives false.
bool isRoots(const platform::UniqueFd& folder) {
  struct stat status {};
  return folder && ::fstat(folder.get(), &status) == 0 && status.st_uid == 0;
}

}  // namespace

bool TrashFolder::inHome(const DiskFileSystem& disk, const ItemPath& home, const ItemPath& item) {
  if (item.isRoot() || !disk.relativeOf(item.parent()) || !disk.relativeOf(home)) return false;
  const auto device = deviceOf(disk, item.parent());
  // Testing `device` first keeps two failed lookups from comparing as equal.
  return device && deviceOf(disk, home) == device;
}

std::optional<TrashFolder> TrashFolder::ofAsRoot(const DiskFileSystem& disk, const ItemPath& home,
                                                 const ItemPath& item, uid_t uid) {
  if (inHome(disk, home, item)) return of(disk, home, item, uid, false);
  if (item.isRoot() || !disk.relativeOf(item.parent())) return std::nullopt;
  const auto top = volumeTopOf(disk, item.parent());
  const platform::UniqueFd topFolder =
      top ? disk.folder().openFolder(*disk.relativeOf(*top)) : platform::UniqueFd();
  const platform::UniqueFd trashes = madeByRoot(topFolder, ".Trashes", 0, 01333);
  // Also ends the call when the mount point was not found, so `top` holds a value below.
  if (!isRoots(trashes)) return std::nullopt;
  const std::string user = std::to_string(uid);
  platform::UniqueFd folder = madeByRoot(trashes, user, uid, 0700);
  if (!folder) return std::nullopt;
  // With uid 501 and an item /Volumes/Data/a/b.txt on a volume mounted at /Volumes/Data, this is
  // /Volumes/Data/.Trashes/501.
  return TrashFolder{top->appending(".Trashes").appending(user), std::move(folder)};
}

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
  // When ".Trashes" is missing the descriptor is empty and folderIn answers nothing, even with
  // `create` set.
  const platform::UniqueFd trashes = platform::openFolderBelow(topFolder.get(), ".Trashes");
  const std::string user = std::to_string(uid);
  return folderIn(trashes, user, top->appending(".Trashes").appending(user), create);
}

}  // namespace rimvale
