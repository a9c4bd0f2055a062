#ifndef TARVIK_PLATFORM_MOUNT_TABLE_H_
#define TARVIK_PLATFORM_MOUNT_TABLE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/mutex.h"

namespace platform {

// One mount of the kernel's table, as /proc/self/mountinfo lists it.
struct Mount {
  std::uint64_t id = 0;      // the first field; statx reports it as STATX_MNT_ID
  std::string mountPoint;    // the fifth field, its octal escapes decoded (bytes, not repaired)
  std::string type;          // the file-system type after the " - " separator ("ext4")
  std::string root;          // the fourth field: the folder of the file system mounted there,
                             // decoded as the mount point is ("/" for a whole volume)
  std::string source = {};   // what was mounted, after the type ("/dev/sda1"; for a FUSE mount
                             // the name its program gave, often the folder it shows), decoded
  std::string options = {};  // the file system's own options, the last field ("ro,user_id=0")

  friend bool operator==(const Mount&, const Mount&) = default;
};

// One line of mountinfo; nothing when it has too few fields or no separator. The escapes the
// kernel writes for a space, a tab, a line break and a backslash (\040, \011, \012, \134) are
// decoded; any other backslash stays as it is.
std::optional<Mount> parseMountLine(std::string_view line);

// Every mount of the table file `file`, by id; empty when it cannot be read.
std::unordered_map<std::uint64_t, Mount> readMountTable(
    const std::string& file = "/proc/self/mountinfo");

// The id of the mount that holds the entry open as `fd` (an O_PATH descriptor will do; a link
// is not followed); nothing when the kernel does not tell it.
std::optional<std::uint64_t> mountIDOf(int fd);

// The mount table of this process, read at the first question and again only when a question
// names a mount that the copy does not hold (a mount made since). Any thread may ask.
class MountTable {
 public:
  explicit MountTable(std::string file = "/proc/self/mountinfo") : file_(std::move(file)) {}

  std::optional<Mount> mount(std::uint64_t id);

 private:
  base::Mutex lock_;
  const std::string file_;
  std::unordered_map<std::uint64_t, Mount> mounts_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_MOUNT_TABLE_H_
