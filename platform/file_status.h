#ifndef TARVIK_PLATFORM_FILE_STATUS_H_
#define TARVIK_PLATFORM_FILE_STATUS_H_

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A moment as the kernel reports it: seconds and nanoseconds since 1970-01-01 00:00 UTC.
struct Timestamp {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
};

// What the kernel says about one entry itself (a final link is described, not followed).
struct FileStatus {
  std::uint32_t mode = 0;   // type and permission bits, as in st_mode
  std::int64_t size = 0;    // length in bytes; a link's target text length
  std::int64_t blocks = 0;  // allocated 512-byte blocks
  std::uint64_t inode = 0;
  std::uint32_t owner = 0;        // user id
  Timestamp modified;             // last change of the content
  Timestamp changed;              // last change of the entry itself: content, mode, owner, links
  std::optional<Timestamp> born;  // birth time, where the file system keeps one
  std::uint32_t deviceMajor = 0;  // the device that holds the entry
  std::uint32_t deviceMinor = 0;
  std::uint32_t links = 0;  // hard links to it

  bool isRegular() const;
  bool isFolder() const;
  bool isLink() const;
  bool isDevice() const;  // a character or block device
  bool sameEntryAs(const FileStatus& other) const;
};

// The entry `name` inside the folder open as `folderFd`; the name is taken as it is (a single
// component is the safe use) and a final link is not followed. Nothing on any failure.
std::optional<FileStatus> statusAt(int folderFd, const char* name);
// The entry open as `fd` (an O_PATH descriptor of a link describes the link).
std::optional<FileStatus> statusOf(int fd);

// Whether the host path `path` names a folder, links followed.
bool isFolder(const std::string& path);

// What a walk that adds up allocations needs of an entry, read with a lighter call than
// `statusAt` (which also asks for the birth time).
struct Allocation {
  bool isFolder = false;
  std::int64_t blocks = 0;  // allocated 512-byte blocks
};
// The entry `name` inside the folder open as `folderFd`, a final link not followed.
std::optional<Allocation> allocationAt(int folderFd, const char* name);

}  // namespace platform

#endif  // TARVIK_PLATFORM_FILE_STATUS_H_
