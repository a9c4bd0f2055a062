#include "platform/mirror_mounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

#include "platform/mount_paths.h"

namespace platform {
namespace {

bool isFuse(std::string_view type) { return type == "fuse" || type.starts_with("fuse."); }

// The uid in the "user_id=N" option of a FUSE mount: who mounted it.
std::optional<unsigned> mountedBy(std::string_view options) {
  constexpr std::string_view kKey = "user_id=";
  while (!options.empty()) {
    const std::size_t end = options.find(',');
    const std::string_view option = options.substr(0, end);
    if (option.starts_with(kKey)) {
      const std::string_view digits = option.substr(kKey.size());
      unsigned user = 0;
      const auto [last, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), user);
      if (error != std::errc() || last != digits.data() + digits.size()) return std::nullopt;
      return user;
    }
    if (end == std::string_view::npos) break;
    options.remove_prefix(end + 1);
  }
  return std::nullopt;
}

// The entry behind the mirror mount that holds the entry open as `fd`; invalid when there is
// none.
UniqueFd behindOneMirror(int fd, MountTable& mounts) {
  const auto id = mountIDOf(fd);
  const auto mount = id ? mounts.mount(*id) : std::nullopt;
  if (!mount || !isFollowedMirror(*mount, ::geteuid())) return UniqueFd();
  const auto path = hostPathOf(fd);
  if (!path || !liesBelow(*path, *mount)) return UniqueFd();
  const std::string inside = insideFileSystem(*path, *mount);
  const std::string behind = inside == "/" ? mount->source : mount->source + inside;
  UniqueFd entry(::open(behind.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat shown {};
  struct stat found {};
  // The same kind of entry, on another mount: never the mount itself again.
  if (!entry || ::fstat(fd, &shown) != 0 || ::fstat(entry.get(), &found) != 0 ||
      (shown.st_mode & S_IFMT) != (found.st_mode & S_IFMT) || mountIDOf(entry.get()) == id)
    return UniqueFd();
  return entry;
}

}  // namespace

bool isFollowedMirror(const Mount& mount, unsigned user) {
  if (!isFuse(mount.type) || !mount.source.starts_with('/')) return false;
  const auto maker = mountedBy(mount.options);
  return maker && (*maker == 0 || *maker == user);
}

UniqueFd entryBehindMirrors(int fd, MountTable& mounts) {
  UniqueFd entry(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  for (int depth = 0; entry && depth < kMirrorDepth; ++depth) {
    UniqueFd behind = behindOneMirror(entry.get(), mounts);
    if (!behind) break;
    entry = std::move(behind);
  }
  return entry;
}

}  // namespace platform
