#include "rimvale-adapters/trash/trash_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/file_status.h"
#include "platform/rooted_folder.h"

namespace rimvale {
namespace {

struct Device {
  std::uint32_t major;
  std::uint32_t minor;
  friend bool operator==(const Device&, const Device&) = default;
};

std::optional<Device> deviceOf(const DiskFileSystem& disk, std::string_view relative) {
  const auto status = disk.folder().status(relative);
  if (!status) return std::nullopt;
  return Device{status->deviceMajor, status->deviceMinor};
}

std::string_view parentOf(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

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
  if (item.isRoot()) return std::nullopt;
  const auto itemFolder = disk.relativeOf(item.parent());
  if (!itemFolder) return std::nullopt;
  const auto device = deviceOf(disk, *itemFolder);
  if (!device) return std::nullopt;

  const auto homeFolder = disk.relativeOf(home);
  if (homeFolder && deviceOf(disk, *homeFolder) == device)
    return folderIn(disk.folder().openFolder(*homeFolder), ".Trash", home.appending(".Trash"),
                    create);

  std::string_view mountPoint = *itemFolder;
  while (!mountPoint.empty() && deviceOf(disk, parentOf(mountPoint)) == device)
    mountPoint = parentOf(mountPoint);
  const platform::UniqueFd top = disk.folder().openFolder(mountPoint);
  if (!top) return std::nullopt;
  const platform::UniqueFd trashes = platform::openFolderBelow(top.get(), ".Trashes");
  const std::string user = std::to_string(uid);
  return folderIn(trashes, user, disk.pathOf(mountPoint).appending(".Trashes").appending(user),
                  create);
}

}  // namespace rimvale
