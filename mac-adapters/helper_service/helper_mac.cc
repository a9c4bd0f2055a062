/*
 * Ties Mac paths to one host folder. `open` sets up the disk view and the roots together or gives
 * nothing. Later lookups translate a path through that view, then walk the host path from "/", so
 * a path outside the Mac never reaches the walk.
 */
#include "mac-adapters/helper_service/helper_mac.h"

#include <filesystem>

#include "platform/file_status.h"
#include "platform/root_chain.h"

namespace tarvik {
namespace {

// Where the helper serves no user: an empty home, and its temporary folder.
constexpr std::string_view kNoHome = "/var/empty";

std::string temporaryFolder() {
  std::error_code error;
  const auto folder = std::filesystem::temp_directory_path(error);
  return error ? std::string("/tmp") : folder.string();
}

}  // namespace

std::optional<HelperMac> HelperMac::open(const std::string& folder) {
  const rimvale::ItemPath base(folder);
  if (!folder.starts_with('/') || !platform::isFolder(folder)) return std::nullopt;
  auto fileSystem = rimvale::DiskFileSystem::mountedMac(base.string());
  if (!fileSystem) return std::nullopt;
  return HelperMac(base.string(), rimvale::Roots::live(kNoHome, temporaryFolder(), {}),
                   std::move(fileSystem));
}

std::optional<std::string> HelperMac::hostPath(const rimvale::ItemPath& path) const {
  const auto relative = fileSystem_->relativeOf(path);
  if (!relative) return std::nullopt;
  // An empty relative path stands for the folder itself, so no slash is added; with `folder_`
  // "/srv/mac", "Library/X" gives "/srv/mac/Library/X".
  return relative->empty() ? folder_ : rimvale::ItemPath(folder_ + "/" + *relative).string();
}

platform::UniqueFd HelperMac::openRootFolder(const rimvale::ItemPath& folder) const {
  const auto host = hostPath(folder);
  return host ? platform::openRootChain(*host) : platform::UniqueFd();
}

// The descriptor closes on return, so the answer holds only for that moment; code about to change
// something opens the folder itself.
bool HelperMac::isRootChain(const rimvale::ItemPath& folder) const {
  return static_cast<bool>(openRootFolder(folder));
}

}  // namespace tarvik
