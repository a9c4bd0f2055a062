#include "Tarvik/live/mac_state_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/digest.h"
#include "platform/entry_writes.h"
#include "platform/folder_entries.h"
#include "platform/folder_key.h"
#include "platform/unique_fd.h"

namespace tarvik {
namespace {

using Kind = MacFolderProblem::Kind;

// Hex digits of the digest that name a Mac's folder on this computer.
constexpr std::size_t kKeyDigits = 32;
// The most of one old file that is copied: none of the state's files comes near it.
constexpr off_t kCopyLimit = 64 << 20;

std::string phraseOf(Kind kind) {
  switch (kind) {
    case Kind::link:
      return "is a link";
    case Kind::notFolder:
      return "is not a folder";
    case Kind::otherUser:
      return "belongs to another user";
    case Kind::readOnly:
      return "is on a read-only disk";
    case Kind::notWritable:
      return "cannot be written";
    case Kind::unreadable:
      break;
  }
  return "cannot be read";
}

// Whether a mounted Mac's problem is worth a line: a link or a file where a folder belongs is
// the layout's own doing; a foreign owner or a read-only disk is what a mounted Mac is.
bool worthSaying(const platform::MacChoice& mac, const MacFolderProblem& problem) {
  return mac.kind == platform::MacChoice::Kind::demo || problem.kind == Kind::link ||
         problem.kind == Kind::notFolder;
}

// The problem of the existing folder open as `folder` (at `path`) as the last one on the way.
std::optional<MacFolderProblem> writeProblem(int folder, const std::string& path) {
  struct statvfs volume {};
  if (::fstatvfs(folder, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
    return MacFolderProblem{Kind::readOnly, path};
  if (::faccessat(folder, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) != 0)
    return MacFolderProblem{Kind::notWritable, path};
  return std::nullopt;
}

// The name of the Mac's state folder on this computer: a digest of the Mac folder's stable key
// (its path when the kernel tells nothing) and the user.
std::string keyFolderName(const platform::MacChoice& mac) {
  const platform::UniqueFd folder(::open(mac.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  platform::MountTable mounts;
  const auto key = folder ? platform::stableFolderKey(folder.get(), mounts) : std::nullopt;
  return base::sha256Hex(key.value_or("path " + mac.folder) + "\n" + mac.user)
      .substr(0, kKeyDigits);
}

// The names of the folders of the relative path `path`.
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

std::string noteOf(const std::string& place, const MacFolderProblem& problem) {
  return "Tarvik keeps its state for this Mac in " + place + ", since " + problem.folder + " " +
         phraseOf(problem.kind) + ".";
}

// Copies the regular files at the top of the folder open as `from` into `to`.
void copyTopFiles(int from, const StateFolder& to) {
  for (const platform::ListedEntry& entry : platform::listFolder(from)) {
    const platform::UniqueFd file(
        ::openat(from, entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kCopyLimit)
      continue;
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    if (::pread(file.get(), bytes.data(), bytes.size(), 0) != status.st_size) continue;
    // Best effort, like the reads above: a file that cannot be copied is left out.
    if (const auto slot = to.root.slot(entry.name))
      platform::writeAtomicallyAt(*slot, bytes).ignore();
  }
}

// The relative path of `path` below `folder`.
std::string below(const std::string& path, const std::string& folder) {
  std::string relative = path.substr(folder.size());
  while (relative.starts_with('/')) relative.erase(0, 1);
  return relative;
}

}  // namespace

std::optional<MacFolderProblem> macFolderProblem(const std::string& macFolder,
                                                 const std::string& dataFolder) {
  platform::UniqueFd at(::open(macFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!at) return MacFolderProblem{Kind::unreadable, macFolder};
  std::string path = macFolder;
  for (const std::string& name : namesOf(below(dataFolder, macFolder))) {
    const std::string next = path + "/" + name;
    struct stat status {};
    if (::fstatat(at.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) break;
      return MacFolderProblem{Kind::unreadable, next};
    }
    if (S_ISLNK(status.st_mode)) return MacFolderProblem{Kind::link, next};
    if (!S_ISDIR(status.st_mode)) return MacFolderProblem{Kind::notFolder, next};
    if (status.st_uid != ::geteuid()) return MacFolderProblem{Kind::otherUser, next};
    platform::UniqueFd inner(
        ::openat(at.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inner) return MacFolderProblem{Kind::unreadable, next};
    at = std::move(inner);
    path = next;
  }
  return writeProblem(at.get(), path);
}

StatePlace chooseStatePlace(const platform::MacChoice& mac, const std::string& dataFolder,
                            const std::string& macsFolder) {
  if (!isInsideMacFolder(dataFolder, mac.folder)) return {.folder = dataFolder};
  const std::optional<MacFolderProblem> problem = macFolderProblem(mac.folder, dataFolder);
  if (!problem && mac.kind == platform::MacChoice::Kind::demo)
    return {.folder = dataFolder, .onMac = true};
  const std::string place = macsFolder + "/" + keyFolderName(mac);
  return {.folder = place,
          .onMac = false,
          .note = problem && worthSaying(mac, *problem) ? std::optional(noteOf(place, *problem))
                                                        : std::nullopt};
}

std::optional<StateFolder> openStateFolder(const StatePlace& place, const platform::MacChoice& mac,
                                           const std::string& dataFolder) {
  if (place.onMac) return StateFolder::open(place.folder, mac);
  const bool fresh = ::access(place.folder.c_str(), F_OK) != 0;
  auto state = StateFolder::open(place.folder, std::nullopt);
  if (!state || !fresh || !isInsideMacFolder(dataFolder, mac.folder)) return state;
  const platform::UniqueFd macFolder(::open(mac.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!macFolder) return state;
  const platform::UniqueFd old =
      platform::openFolderBelow(macFolder.get(), below(dataFolder, mac.folder));
  if (old) copyTopFiles(old.get(), *state);
  return state;
}

}  // namespace tarvik
