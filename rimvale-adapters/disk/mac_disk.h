#ifndef TARVIK_RIMVALE_ADAPTERS_DISK_MAC_DISK_H_
#define TARVIK_RIMVALE_ADAPTERS_DISK_MAC_DISK_H_

#include <cstdint>
#include <memory>
#include <optional>

#include "RimvaleCore/files/roots.h"
#include "platform/mac_choice.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

// The file system and the places of the Mac that was chosen at launch.
struct MacDisk {
  std::shared_ptr<DiskFileSystem> fileSystem;
  Roots roots;
  // The user id of the Mac's user, whose own files nobody else can change: the `user` of the
  // inventory of this Mac.
  std::uint32_t user;
};

// The Mac, demo or mounted: its Mac paths served from the folder, and the places of a running
// Mac for the chosen user (home /Users/NAME; the temporary folder is the one under
// /private/var/folders that the user owns, else /private/tmp). Its user is the owner of that home
// folder, as the Mac's own accounts number it (a volume keeps the Mac's ids, which are not this
// computer's); without a home folder, the reading process's user. Nothing when the folder cannot be
// opened.
std::optional<MacDisk> openMacDisk(const platform::MacChoice& choice);

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_DISK_MAC_DISK_H_
