#include "platform/extended_attribute.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <sys/xattr.h>

#include "platform/file_status.h"

namespace platform {
namespace {

// The f_type of an HFS+ volume, as the kernel's hfsplus driver reports it (<linux/magic.h> does
// not list it).
constexpr long kHfsPlusMagic = 0x482b;

}  // namespace

std::string linuxAttributeName(int fd, std::string_view macName) {
  struct statfs volume {};
  const bool hfsPlus =
      ::fstatfs(fd, &volume) == 0 && static_cast<long>(volume.f_type) == kHfsPlusMagic;
  return std::string(hfsPlus ? "osx." : "user.") + std::string(macName);
}

std::optional<base::Bytes> macAttribute(const RootedFolder& folder, std::string_view relative,
                                        std::string_view macName, std::size_t limit) {
  const UniqueFd entry = folder.openEntry(relative, O_PATH);
  if (!entry) return std::nullopt;
  const std::optional<FileStatus> status = statusOf(entry.get());
  if (!status || status->isLink()) return std::nullopt;
  const std::string name = linuxAttributeName(entry.get(), macName);
  // An O_PATH descriptor takes no attribute calls of its own; its /proc link leads the path
  // calls to the very entry it holds, whatever has happened to the path since.
  const std::string path = "/proc/self/fd/" + std::to_string(entry.get());
  const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
  if (size < 0 || static_cast<std::size_t>(size) > limit) return std::nullopt;
  base::Bytes bytes(static_cast<std::size_t>(size));
  if (bytes.empty()) return bytes;
  if (::getxattr(path.c_str(), name.c_str(), bytes.data(), bytes.size()) != size) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace platform
