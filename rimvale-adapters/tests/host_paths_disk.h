#ifndef TARVIK_RIMVALE_ADAPTERS_TESTS_HOST_PATHS_DISK_H_
#define TARVIK_RIMVALE_ADAPTERS_TESTS_HOST_PATHS_DISK_H_

// For tests whose subject is not the Mac's form (holding and putting back, for one): a disk
// that serves the host paths below a folder and reaches nothing outside it, so the test names
// one path for the disk and for its own checks of the files.

#include <memory>
#include <string>

#include "platform/rooted_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale::testing {

// Nothing when `folder` cannot be opened.
inline std::shared_ptr<DiskFileSystem> hostPathsBelow(const std::string& folder) {
  auto confined = platform::RootedFolder::open(folder, platform::Resolution::beneath);
  if (!confined) return nullptr;
  return std::make_shared<DiskFileSystem>(std::move(*confined), ItemPath(folder));
}

}  // namespace rimvale::testing

#endif  // TARVIK_RIMVALE_ADAPTERS_TESTS_HOST_PATHS_DISK_H_
