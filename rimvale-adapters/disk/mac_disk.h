#ifndef TARVIK_RIMVALE_ADAPTERS_DISK_MAC_DISK_H_
#define TARVIK_RIMVALE_ADAPTERS_DISK_MAC_DISK_H_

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
};

// The demo Mac: the confined disk below its folder and the fixture layout of that folder.
// A mounted Mac: its Mac paths served from the folder, and the places of a running Mac for the
// chosen user (home /Users/NAME; the temporary folder is the one under /private/var/folders
// that the user owns, else /private/tmp). Nothing when the folder cannot be opened.
std::optional<MacDisk> openMacDisk(const platform::MacChoice& choice);

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_DISK_MAC_DISK_H_
