/*
 * Stands in for mounting with an extracted tree whose modes are changed by two nftw callbacks, one
 * after extraction and one before removal.
 */
#include "platform/archives/disk_image.h"

#include <ftw.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/process_runner.h"
#include "platform/file_moves.h"

namespace platform {
namespace {

constexpr int kOpenFolders = 32;

// Turns 0644 into 0444. Links are passed over because chmod would change their target, and the 0
// keeps the walk going.
int dropWriteBits(const char* path, const struct stat* status, int type, struct FTW*) {
  if (type != FTW_SL) ::chmod(path, status->st_mode & 07555);
  return 0;
}

// Removing an entry takes write permission on its folder, not on the entry, so folders alone are
// changed: 0555 becomes 0755.
int addOwnerWriteBit(const char* path, const struct stat* status, int type, struct FTW*) {
  if (type == FTW_D || type == FTW_DNR) ::chmod(path, (status->st_mode & 07777) | S_IRWXU);
  return 0;
}

// symlink_status does not follow a link, so a link to an empty folder is refused.
bool isEmptyFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::symlink_status(path, error)) &&
         std::filesystem::is_empty(path, error) && !error;
}

}  // namespace

UnpackFailure attachImage(const std::string& image, const std::string& mountPoint) {
  if (!isEmptyFolder(mountPoint)) return {mountPoint + ": no empty folder"};
  // "-y" answers every question of 7-Zip with yes, and "--" keeps an image name starting with "-"
  // from being read as a switch.
  const base::ProcessResult result = base::runProcess({
      .executable = kSevenZip,
      .arguments = {"x", "-y", "-bd", "-o" + mountPoint, "--", image},
      .environment = base::minimalEnvironment(),
      .limit = kAttachLimit,
      .errorInOutput = true,
  });
  if (result.status != 0)
    return {image + ": 7-Zip failed (" + std::to_string(result.status) + ")\n" + result.output};
  // Depth first, so each folder loses its write bit after its entries lost theirs.
  ::nftw(mountPoint.c_str(), dropWriteBits, kOpenFolders, FTW_PHYS | FTW_DEPTH);
  return {};
}

UnpackFailure detachImage(const std::string& mountPoint) {
  if (::nftw(mountPoint.c_str(), addOwnerWriteBit, kOpenFolders, FTW_PHYS) != 0)
    return {mountPoint + ": cannot be walked"};
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(mountPoint, error))
    removeTree(entry.path().string());
  if (error) return {mountPoint + ": " + error.message()};
  // What is left in the folder decides the outcome.
  return isEmptyFolder(mountPoint) ? UnpackFailure{} : UnpackFailure{mountPoint + ": not emptied"};
}

}  // namespace platform
