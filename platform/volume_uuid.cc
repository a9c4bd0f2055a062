#include "platform/volume_uuid.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <memory>

#include "platform/block_device_uuid.h"
#include "platform/reopened.h"

namespace platform {
namespace {

// The kernel's question for a file system's UUID (Linux 6.8), for headers older than it.
struct FileSystemUuidAnswer {
  std::uint8_t length;
  std::uint8_t bytes[16];
};
constexpr unsigned long kGetFileSystemUuid = _IOR(0x15, 0, FileSystemUuidAnswer);

std::string hexOf(const std::uint8_t* bytes, std::size_t count) {
  constexpr char kDigits[] = "0123456789abcdef";
  constexpr std::size_t kCanonical = 16;
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (count == kCanonical && (i == 4 || i == 6 || i == 8 || i == 10)) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xf];
  }
  return text;
}

}  // namespace

std::optional<std::string> uuidEntryOf(dev_t device, const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing) return std::nullopt;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat found {};
    if (::stat((folder + "/" + name).c_str(), &found) == 0 && S_ISBLK(found.st_mode) &&
        found.st_rdev == device)
      return name;
  }
  return std::nullopt;
}

std::optional<std::string> fileSystemUuid(int fd) {
  // Only a folder or a regular file is opened: never a device or a pipe.
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !(S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)))
    return std::nullopt;
  const UniqueFd opened = reopened(fd, O_RDONLY | O_NONBLOCK);
  FileSystemUuidAnswer answer{};
  if (!opened || ::ioctl(opened.get(), kGetFileSystemUuid, &answer) != 0 || answer.length == 0 ||
      answer.length > sizeof answer.bytes)
    return std::nullopt;
  return hexOf(answer.bytes, answer.length);
}

std::optional<std::string> volumeUuidOf(int fd, const Mount& mount, const std::string& uuidFolder) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  std::optional<std::string> uuid = uuidEntryOf(status.st_dev, uuidFolder);
  // A file system without a block device (FUSE, tmpfs, btrfs subvolumes) has an anonymous
  // device number, of major 0.
  if (!uuid && ::major(status.st_dev) != 0) uuid = blockDeviceUuid(status.st_dev, mount.source);
  if (!uuid) uuid = fileSystemUuid(fd);
  if (uuid && uuid->find_first_not_of("0-") == std::string::npos) return std::nullopt;
  return uuid;
}

}  // namespace platform
