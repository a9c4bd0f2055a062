#include "platform/secrets/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/digest.h"
#include "base/secrets.h"
#include "platform/file_moves.h"
#include "platform/file_status.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes `folder` and its missing ancestors, each for its owner alone.
bool makePrivateFolders(const std::string& folder) {
  if (isFolder(folder)) return true;
  const std::string parent = parentOf(folder);
  if (parent != folder && !makePrivateFolders(parent)) return false;
  return ::mkdir(folder.c_str(), kFolderMode) == 0 || (errno == EEXIST && isFolder(folder));
}

bool writeAll(int fd, const base::Bytes& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    written += static_cast<std::size_t>(done);
  }
  return true;
}

// A name beside `path` that no one has used: the name, then a random suffix.
std::optional<std::string> newNameBeside(const std::string& path) {
  const auto suffix = base::secureRandomBytes(8);
  if (!suffix) return std::nullopt;
  return parentOf(path) + "/." + path.substr(path.find_last_of('/') + 1) + "." +
         base::hexLower(*suffix);
}

// Writes `secret` into a new owner-only file beside `path` and moves it there: over what stands
// at the path with `replace`, else only where nothing does.
bool placeKeyFile(const std::string& path, const base::Bytes& secret, bool replace) {
  if (path.empty() || path.back() == '/' || !makePrivateFolders(parentOf(path))) return false;
  const auto fresh = newNameBeside(path);
  if (!fresh) return false;
  UniqueFd file(
      ::open(fresh->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  if (!file) return false;
  // The mode asked for at creation is narrowed by the umask alone; this makes it exact.
  const bool written = ::fchmod(file.get(), kFileMode) == 0 && writeAll(file.get(), secret) &&
                       ::fsync(file.get()) == 0;
  file.reset();
  const bool placed = written && (replace ? ::rename(fresh->c_str(), path.c_str()) == 0
                                          : moveWithoutReplacing(*fresh, path) == 0);
  if (!placed) {
    ::unlink(fresh->c_str());
    return false;
  }
  const UniqueFd folder(::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  return true;
}

}  // namespace

std::optional<base::Bytes> readKeyFile(const std::string& path, std::size_t limit) {
  // Non-blocking, so that a pipe in its place cannot hold the caller up.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  base::Bytes bytes(limit);
  std::size_t filled = 0;
  while (filled < limit) {
    const ssize_t got = ::read(file.get(), bytes.data() + filled, limit - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      base::wipe(bytes);
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

OwnKeyFile readOwnKeyFile(const std::string& path, std::size_t size) {
  using State = OwnKeyFile::State;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0)
    return {.state = errno == ENOENT || errno == ENOTDIR ? State::missing : State::unreadable};
  if (S_ISLNK(status.st_mode)) return {.state = State::link};
  if (!S_ISREG(status.st_mode)) return {.state = State::unreadable};
  if (status.st_uid != ::geteuid()) return {.state = State::otherOwner};
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat opened {};
  // What was opened is what was looked at, not something put in its place since.
  if (!file || ::fstat(file.get(), &opened) != 0 || opened.st_ino != status.st_ino ||
      opened.st_dev != status.st_dev)
    return {.state = State::unreadable};
  if (static_cast<std::size_t>(opened.st_size) != size) return {.state = State::wrongSize};
  base::Bytes bytes(size + 1);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      base::wipe(bytes);
      return {.state = State::unreadable};
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled != size) {
    base::wipe(bytes);
    return {.state = State::wrongSize};
  }
  bytes.resize(size);
  return {.state = State::read, .bytes = std::move(bytes)};
}

bool replaceKeyFile(const std::string& path, const base::Bytes& secret) {
  return placeKeyFile(path, secret, true);
}

bool createKeyFile(const std::string& path, const base::Bytes& secret) {
  return placeKeyFile(path, secret, false);
}

}  // namespace platform
