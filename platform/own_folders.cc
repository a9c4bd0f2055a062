#include "platform/own_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file_moves.h"

namespace platform {
namespace {

using Kind = OwnFolderProblem::Kind;

constexpr mode_t kFolderMode = 0700;

std::vector<std::string> namesOf(const std::string& path) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The problem of an entry with `status`, looked at without following it, at `path`; with
// `rootMayOwn`, root's is as good as the user's.
std::optional<OwnFolderProblem> problemOf(const struct stat& status, const std::string& path,
                                          bool rootMayOwn) {
  if (S_ISLNK(status.st_mode)) return OwnFolderProblem{Kind::link, path};
  if (!S_ISDIR(status.st_mode)) return OwnFolderProblem{Kind::notFolder, path};
  if (status.st_uid != ::geteuid() && !(rootMayOwn && status.st_uid == 0))
    return OwnFolderProblem{Kind::otherUser, path};
  return std::nullopt;
}

UniqueFd openBase(const std::string& base) {
  return UniqueFd(::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

bool sameEntry(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

OwnFolderReach reachOwnFolder(const std::string& base, const std::string& below, bool make,
                              std::size_t rootMayOwn) {
  OwnFolderReach reach{.folder = openBase(base), .path = base};
  if (!reach.folder && errno == ENOENT) {
    if (!make) return reach;
    // The base is the user's choice: made as it is named, links in it followed; the open
    // below tells whether it came to be.
    makeFolders(base).ignore();
    reach.folder = openBase(base);
  }
  if (!reach.folder) {
    reach.problem = OwnFolderProblem{Kind::unreadable, base};
    return reach;
  }
  const std::vector<std::string> names = namesOf(below);
  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::string& name = names[index];
    const std::string next = reach.path + "/" + name;
    const int at = reach.folder.get();
    struct stat looked {};
    if (::fstatat(at, name.c_str(), &looked, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && !make) return reach;
      // Made here, or by another meanwhile: looked at again either way.
      if (errno != ENOENT || (::mkdirat(at, name.c_str(), kFolderMode) != 0 && errno != EEXIST) ||
          ::fstatat(at, name.c_str(), &looked, AT_SYMLINK_NOFOLLOW) != 0) {
        reach.problem = OwnFolderProblem{Kind::unreadable, next};
        return reach;
      }
    }
    if ((reach.problem = problemOf(looked, next, index < rootMayOwn))) return reach;
    UniqueFd inner(::openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    // What was opened must be what was looked at.
    if (!inner || ::fstat(inner.get(), &opened) != 0 || !sameEntry(opened, looked)) {
      reach.problem = OwnFolderProblem{Kind::unreadable, next};
      return reach;
    }
    reach.folder = std::move(inner);
    reach.path = next;
  }
  reach.whole = true;
  return reach;
}

}  // namespace platform
