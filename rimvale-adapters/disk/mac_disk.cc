/*
 * Opens the chosen folder as a Mac's disk and works out the places and user id that go with it.
 * The owner of the home folder decides both the temporary folder and the disk's user, so the home
 * is looked up first.
 */
#include "rimvale-adapters/disk/mac_disk.h"

#include <unistd.h>

#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {
namespace {

// The real user id of this process.
std::uint32_t processUser() { return static_cast<std::uint32_t>(::getuid()); }

// The per-user temporary folder of a Mac: private/var/folders/xx/yyyy/T, owned by the user.
std::optional<ItemPath> userTemporaryFolder(const FileSystem& mac, std::uint32_t owner) {
  for (const Node& bucket : mac.children(ItemPath("/private/var/folders"))) {
    for (const Node& user : mac.children(bucket.path)) {
      // The node of a link is the link itself, so a T that is a link fails isFolder and the search
      // goes on.
      const auto temporary = mac.node(user.path.appending("T"));
      if (temporary && temporary->isFolder() && temporary->owner == owner) return temporary->path;
    }
  }
  return std::nullopt;
}

MacDisk mountedMacDisk(std::shared_ptr<DiskFileSystem> mac, const std::string& user) {
  const ItemPath home = ItemPath("/Users").appending(user);
  const auto homeNode = mac->node(home);
  // Without a home there is no owner to match, so the search is skipped and /private/tmp serves.
  const auto temporary = homeNode ? userTemporaryFolder(*mac, homeNode->owner) : std::nullopt;
  Roots roots = Roots::live(home.string(), temporary ? temporary->string() : "/private/tmp", {});
  return MacDisk{.fileSystem = std::move(mac),
                 .roots = std::move(roots),
                 .user = homeNode ? homeNode->owner : processUser()};
}

}  // namespace

std::optional<MacDisk> openMacDisk(const platform::MacChoice& choice) {
  auto disk = DiskFileSystem::mountedMac(choice.folder);
  if (!disk) return std::nullopt;
  return mountedMacDisk(std::move(disk), choice.user);
}

}  // namespace rimvale
