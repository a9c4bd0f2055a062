/*
 * Turns the kernel's answer about an entry into the program's own status types. Lookups by folder
 * and name and lookups by open descriptor meet in one statx call, which differs only in its flags
 * and reports its failures to the device failure log. The lighter allocation lookup and the path
 * check use the older stat calls and report nothing.
 */
#include "platform/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/device_failures.h"

namespace platform {
namespace {

constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;

Timestamp timestampOf(const struct statx_timestamp& time) {
  return Timestamp{.seconds = time.tv_sec, .nanoseconds = time.tv_nsec};
}

std::optional<FileStatus> statusFrom(int folderFd, const char* name, int flags) {
  struct statx found {};
  if (::statx(folderFd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kWanted, &found) !=
      0) {
    // errno goes in before any other call can change it.
    noteFailure(errno, folderFd, name);
    return std::nullopt;
  }
  // statx succeeds even where no birth time is kept, so `born` is filled only when the returned
  // mask has STATX_BTIME.
  return FileStatus{
      .mode = found.stx_mode,
      .size = static_cast<std::int64_t>(found.stx_size),
      .blocks = static_cast<std::int64_t>(found.stx_blocks),
      .inode = found.stx_ino,
      .owner = found.stx_uid,
      .modified = timestampOf(found.stx_mtime),
      .changed = timestampOf(found.stx_ctime),
      .born = (found.stx_mask & STATX_BTIME) != 0 ? std::optional(timestampOf(found.stx_btime))
                                                  : std::nullopt,
      .deviceMajor = found.stx_dev_major,
      .deviceMinor = found.stx_dev_minor,
      .links = found.stx_nlink,
  };
}

}  // namespace

bool FileStatus::isRegular() const { return S_ISREG(mode); }
bool FileStatus::isFolder() const { return S_ISDIR(mode); }
bool FileStatus::isLink() const { return S_ISLNK(mode); }
bool FileStatus::isDevice() const { return S_ISCHR(mode) || S_ISBLK(mode); }

// Inode numbers are unique only within one device: inode 12 on device 8:1 and inode 12 on 8:2 are
// different entries.
bool FileStatus::sameEntryAs(const FileStatus& other) const {
  return inode == other.inode && deviceMajor == other.deviceMajor &&
         deviceMinor == other.deviceMinor;
}

std::optional<FileStatus> statusAt(int folderFd, const char* name) {
  return statusFrom(folderFd, name, 0);
}

// AT_EMPTY_PATH makes statx describe the descriptor itself instead of looking a name up below it.
std::optional<FileStatus> statusOf(int fd) { return statusFrom(fd, "", AT_EMPTY_PATH); }

std::optional<Allocation> allocationAt(int folderFd, const char* name) {
  struct stat found {};
  // AT_NO_AUTOMOUNT keeps a walk from mounting volumes merely by looking at their mount points.
  if (::fstatat(folderFd, name, &found, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
    return std::nullopt;
  return Allocation{.isFolder = S_ISDIR(found.st_mode), .blocks = found.st_blocks};
}

bool isFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace platform
