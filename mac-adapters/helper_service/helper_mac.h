#ifndef TARVIK_MAC_ADAPTERS_HELPER_SERVICE_HELPER_MAC_H_
#define TARVIK_MAC_ADAPTERS_HELPER_SERVICE_HELPER_MAC_H_

// The one Mac folder TarvikHelper serves, named by its own configuration and opened by the
// helper itself (it has no user to choose a Mac for), demo or mounted: served in Mac paths
// inside it, with the Library at "/Library".

#include <memory>
#include <optional>
#include <string>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "platform/unique_fd.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {

class HelperMac {
 public:
  // The Mac at the host folder `folder`; nothing when it cannot be opened as a folder.
  static std::optional<HelperMac> open(const std::string& folder);

  const std::string& folder() const { return folder_; }
  // As `RootHelperService::live` needs them: home "/var/empty", the process's temporary folder
  // and no volumes.
  const rimvale::Roots& roots() const { return roots_; }
  const std::shared_ptr<rimvale::DiskFileSystem>& fileSystem() const { return fileSystem_; }

  // The host path of the Mac path `path`; nothing for a path outside the Mac.
  std::optional<std::string> hostPath(const rimvale::ItemPath& path) const;
  // The folder at the Mac path `folder`, opened (O_PATH) from the host's "/" down, one
  // component at a time without following a link, every folder on the way root's
  // (`platform::openRootChain`). So nothing a user may change lies on the way.
  platform::UniqueFd openRootFolder(const rimvale::ItemPath& folder) const;
  // Whether `openRootFolder` succeeds.
  bool isRootChain(const rimvale::ItemPath& folder) const;

 private:
  HelperMac(std::string folder, rimvale::Roots roots,
            std::shared_ptr<rimvale::DiskFileSystem> fileSystem)
      : folder_(std::move(folder)), roots_(std::move(roots)), fileSystem_(std::move(fileSystem)) {}

  std::string folder_;
  rimvale::Roots roots_;
  std::shared_ptr<rimvale::DiskFileSystem> fileSystem_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_HELPER_SERVICE_HELPER_MAC_H_
