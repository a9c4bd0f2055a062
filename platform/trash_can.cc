/*
 * Picks the trash folder for an item by comparing device numbers: the home trash when it shares
 * the item's device, else a per-user folder at the top of the item's volume. The chosen trash is
 * given its two subfolders before it is returned. The info text and the exclusive file creation
 * are separate steps for the caller, who can reserve a name with the second.
 */
#include "platform/trash_can.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/percent_coding.h"
#include "platform/file_moves.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> homeTrash() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return std::string(home) + "/.local/share/Trash";
}

// The nearest existing folder at or above `path`.
std::string existingAncestor(fs::path path) {
  // The home trash may not exist yet, so its device is asked of the nearest ancestor that does.
  while (!deviceOf(path.string(), true) && path.has_parent_path() && path != path.parent_path()) {
    path = path.parent_path();
  }
  return path.string();
}

// The top folder of the volume that holds `folder`: the highest ancestor on its device.
std::string topFolder(const std::string& folder) {
  const auto device = deviceOf(folder, true);
  fs::path top = fs::path(folder).lexically_normal();
  // The climb ends where the parent is on another device, or at "/", which is its own parent.
  while (top.has_parent_path() && top != top.parent_path() &&
         deviceOf(top.parent_path().string(), true) == device) {
    top = top.parent_path();
  }
  return top.string();
}

std::optional<std::string> volumeTrash(const std::string& top) {
  const std::string uid = std::to_string(::getuid());
  struct stat shared {};
  // lstat does not follow a link, so a .Trash that is a symbolic link fails the folder test and
  // the user's own folder is tried instead.
  if (::lstat((top + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX) != 0) {
    const std::string mine = top + "/.Trash/" + uid;
    if (::mkdir(mine.c_str(), 0700) == 0 || errno == EEXIST) return mine;
  }
  const std::string own = top + "/.Trash-" + uid;
  // EEXIST says only that the name is taken, so the entry must also prove to be a real folder
  // owned by this user.
  if (::mkdir(own.c_str(), 0700) == 0 || errno == EEXIST) {
    struct stat status {};
    if (::lstat(own.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::getuid()) {
      return own;
    }
  }
  return std::nullopt;
}

bool readyFolders(const std::string& trash) {
  return makeFolders(trash + "/files") == 0 && makeFolders(trash + "/info") == 0;
}

}  // namespace

std::optional<std::string> trashFolderFor(const std::string& item) {
  const std::string folder = fs::path(item).parent_path().string();
  const auto device = deviceOf(folder, true);
  if (!device) return std::nullopt;
  if (const auto home = homeTrash(); home && deviceOf(existingAncestor(*home), true) == device) {
    // A home trash on the right device that cannot be made ready ends the search; the volume's
    // trash is not tried.
    if (readyFolders(*home)) return home;
    return std::nullopt;
  }
  const auto trash = volumeTrash(topFolder(folder));
  if (!trash || !readyFolders(*trash)) return std::nullopt;
  return trash;
}

std::string trashInfo(const std::string& originalPath, std::time_t deleted) {
  std::tm local{};
  ::localtime_r(&deleted, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + base::percentEncoded(originalPath, "/-_.~") +
         "\nDeletionDate=" + date + "\n";
}

int createExclusively(const std::string& path, std::string_view bytes) {
  const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.valid()) return errno;
  // A write may take only part of the bytes; the part written is cut off and the loop goes on with
  // the rest.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      // Kept before unlink, which may change errno.
      const int error = errno;
      ::unlink(path.c_str());
      return error;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace platform
