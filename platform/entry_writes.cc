#include "platform/entry_writes.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/folder_entries.h"
#include "platform/reopened.h"

namespace platform {
namespace {

// How often a list or a value that keeps growing between its size and its read is tried.
constexpr int kGrowthRetries = 8;

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// A new file in `folderFd` for the next contents of `name`; its name in `temporary`.
UniqueFd createTemporaryAt(int folderFd, const std::string& name, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(::random()));
    temporary = "." + name + suffix + ".tmp";
    UniqueFd fd(
        ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.valid() || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return UniqueFd();
}

// Reads something whose size is asked with a null buffer first, such as an attribute list or
// value; `read(buffer, size)` answers as the xattr calls do. Nothing on any failure.
template <typename Read>
std::optional<std::vector<char>> readGrowing(Read&& read) {
  for (int attempt = 0; attempt < kGrowthRetries; ++attempt) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    if (size == 0) return buffer;
    const ssize_t got = read(buffer.data(), buffer.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(got));
    return buffer;
  }
  return std::nullopt;
}

// Flushes the folder that `pathFd` (an O_PATH descriptor, which cannot be flushed itself) names,
// so that a change to its entries outlasts a crash of the machine. Best effort: a folder that
// cannot be opened for reading stays as the kernel keeps it.
void flushFolder(int pathFd) {
  const UniqueFd folder(::openat(pathFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
}

int removeTreeIn(int folderFd, const char* name) {
  const auto status = statusAt(folderFd, name);
  if (!status) return errno;
  if (!status->isFolder()) return ::unlinkat(folderFd, name, 0) == 0 ? 0 : errno;
  const UniqueFd folder(::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder) return errno;
  int result = 0;
  for (const ListedEntry& entry : listFolder(folder.get())) {
    const int error = removeTreeIn(folder.get(), entry.name.c_str());
    if (result == 0 && error != 0 && error != ENOENT) result = error;
  }
  if (::unlinkat(folderFd, name, AT_REMOVEDIR) != 0 && result == 0) result = errno;
  return result;
}

// The move of a file or link where the file system cannot rename without replacing (FUSE
// ones among them answer the flag with EINVAL): the entry takes its new name, which fails when
// that is taken, and then gives up its old one. Cut short between the two, the entry has both
// names and nothing is lost. A folder cannot move so (EINVAL).
int linkThenUnlink(const EntrySlot& from, const EntrySlot& to) {
  const auto before = statusAt(from.folder.get(), from.name.c_str());
  if (!before) return errno;
  if (!before->isRegular() && !before->isLink()) return EINVAL;
  if (::linkat(from.folder.get(), from.name.c_str(), to.folder.get(), to.name.c_str(), 0) != 0)
    return errno;
  const auto moved = statusAt(to.folder.get(), to.name.c_str());
  if (!moved) return errno;
  // An old name that no longer names the entry (gone, or another's meanwhile) is left as it is:
  // the entry has its new name alone, as after a rename.
  const auto left = statusAt(from.folder.get(), from.name.c_str());
  if (!left || !left->sameEntryAs(*moved)) return 0;
  if (::unlinkat(from.folder.get(), from.name.c_str(), 0) == 0) return 0;
  const int error = errno;
  // Best effort: the entry keeps its old name alone, as before the move.
  ::unlinkat(to.folder.get(), to.name.c_str(), 0);
  return error;
}

}  // namespace

std::optional<EntrySlot> slotIn(int folderFd, std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    errno = EINVAL;
    return std::nullopt;
  }
  UniqueFd folder(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
  if (!folder) return std::nullopt;
  return EntrySlot{.folder = std::move(folder), .name = std::string(name)};
}

UniqueFd openFolderAt(const EntrySlot& slot) {
  return UniqueFd(::openat(slot.folder.get(), slot.name.c_str(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

UniqueFd openFoldersWithoutLinks(const RootedFolder& folder, std::string_view relative,
                                 std::optional<mode_t> make) {
  UniqueFd current = folder.openFolder("");
  while (current && !relative.empty()) {
    const std::size_t cut = relative.find('/');
    const auto slot = slotIn(current.get(), relative.substr(0, cut));
    relative = cut == std::string_view::npos ? std::string_view() : relative.substr(cut + 1);
    if (!slot) return UniqueFd();
    UniqueFd next = openFolderAt(*slot);
    if (!next && errno == ENOENT && make) {
      // Someone else may make it meanwhile; whatever is there then is opened as any other.
      if (const int error = makeFolderAt(*slot, *make); error != 0 && error != EEXIST) {
        errno = error;
        return UniqueFd();
      }
      next = openFolderAt(*slot);
    }
    current = std::move(next);
  }
  return current;
}

base::ErrnoCode makeFolderAt(const EntrySlot& slot, mode_t mode) {
  return ::mkdirat(slot.folder.get(), slot.name.c_str(), mode) == 0 ? 0 : errno;
}

base::ErrnoCode makeFoldersIn(const RootedFolder& folder, std::string_view relative, mode_t mode) {
  if (relative.empty()) return 0;
  if (const auto status = folder.status(relative)) return status->isFolder() ? 0 : ENOTDIR;
  const std::size_t slash = relative.rfind('/');
  if (slash != std::string_view::npos) {
    if (const int error = makeFoldersIn(folder, relative.substr(0, slash), mode); error != 0)
      return error;
  }
  const auto slot = folder.slot(relative);
  if (!slot) return errno;
  const int error = makeFolderAt(*slot, mode);
  // Someone else may have made it meanwhile; a folder there is what was asked for.
  if (error == EEXIST) {
    const auto made = folder.status(relative);
    return made && made->isFolder() ? 0 : EEXIST;
  }
  return error;
}

base::ErrnoCode renameWithoutReplacing(const EntrySlot& from, const EntrySlot& to) {
  if (::renameat2(from.folder.get(), from.name.c_str(), to.folder.get(), to.name.c_str(),
                  RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL) return errno;
    if (const int error = linkThenUnlink(from, to); error != 0) return error;
  }
  flushFolder(to.folder.get());
  flushFolder(from.folder.get());
  return 0;
}

int exchangeEntries(const EntrySlot& one, const EntrySlot& other) {
  if (::renameat2(one.folder.get(), one.name.c_str(), other.folder.get(), other.name.c_str(),
                  RENAME_EXCHANGE) != 0)
    return errno;
  flushFolder(one.folder.get());
  flushFolder(other.folder.get());
  return 0;
}

UniqueFd openRegularFileAt(const EntrySlot& slot, int flags, std::optional<std::uint64_t> inode) {
  // Look before opening, through a path descriptor of the entry itself, which opens nothing:
  // opening some devices acts on them, and a pipe would wait for a writer. The file is then
  // opened through that descriptor, so it is the one looked at, whatever took its name since.
  const UniqueFd entry(
      ::openat(slot.folder.get(), slot.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  const auto before = entry ? statusOf(entry.get()) : std::nullopt;
  if (!before) return UniqueFd();
  if (!before->isRegular()) {
    errno = before->isLink() ? ELOOP : before->isFolder() ? EISDIR : EINVAL;
    return UniqueFd();
  }
  if (inode && before->inode != *inode) {
    errno = ESTALE;
    return UniqueFd();
  }
  const int always = O_NONBLOCK | O_NOCTTY;
  UniqueFd file = reopened(entry.get(), flags | always);
  // Only the owner (or a holder of CAP_FOWNER) may leave the access time alone.
  if (!file && errno == EPERM && (flags & O_NOATIME) != 0)
    file = reopened(entry.get(), (flags & ~O_NOATIME) | always);
  return file;
}

std::map<std::string, base::Bytes> extendedAttributesOf(int fd) {
  std::map<std::string, base::Bytes> attributes;
  const auto names =
      readGrowing([fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); });
  if (!names) return attributes;
  for (std::size_t start = 0; start < names->size();) {
    std::size_t end = start;
    while (end < names->size() && (*names)[end] != '\0') ++end;
    const std::string name(names->data() + start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    const auto value = readGrowing([fd, &name](char* buffer, std::size_t size) {
      return ::fgetxattr(fd, name.c_str(), buffer, size);
    });
    if (value) attributes[name] = base::Bytes(value->begin(), value->end());
  }
  return attributes;
}

base::ErrnoCode setExtendedAttribute(int fd, const std::string& name, const base::Bytes& value) {
  return ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0 ? 0 : errno;
}

base::ErrnoCode setModeOf(int fd, mode_t mode) { return ::fchmod(fd, mode) == 0 ? 0 : errno; }

base::ErrnoCode writeAtomicallyAt(const EntrySlot& slot, std::string_view bytes,
                                  std::optional<mode_t> mode) {
  std::string temporary;
  const UniqueFd fd = createTemporaryAt(slot.folder.get(), slot.name, temporary);
  if (!fd.valid()) return errno;
  int error = writeAll(fd.get(), bytes);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (error == 0 && ::fchmod(fd.get(), mode.value_or(0666 & ~currentUmask())) != 0) error = errno;
  if (error == 0 &&
      ::renameat(slot.folder.get(), temporary.c_str(), slot.folder.get(), slot.name.c_str()) != 0)
    error = errno;
  if (error != 0) {
    ::unlinkat(slot.folder.get(), temporary.c_str(), 0);
    return error;
  }
  flushFolder(slot.folder.get());
  return 0;
}

bool isWriteTemporary(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  if (!name.starts_with('.') || !name.ends_with(kEnd)) return false;
  const std::string_view inner = name.substr(1, name.size() - 1 - kEnd.size());
  const std::size_t dot = inner.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view digits = inner.substr(dot + 1);
  return !digits.empty() && digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::size_t removeWriteTemporaries(int folderFd, Timestamp before, int depth) {
  const UniqueFd folder(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return 0;
  const auto older = [&](const Timestamp& time) {
    return time.seconds < before.seconds ||
           (time.seconds == before.seconds && time.nanoseconds < before.nanoseconds);
  };
  std::size_t removed = 0;
  for (const ListedEntry& entry : listFolder(folder.get())) {
    const auto status = statusAt(folder.get(), entry.name.c_str());
    if (!status) continue;
    if (status->isFolder() && depth > 0) {
      const UniqueFd below(::openat(folder.get(), entry.name.c_str(),
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (below) removed += removeWriteTemporaries(below.get(), before, depth - 1);
    } else if (status->isRegular() && isWriteTemporary(entry.name) && older(status->modified) &&
               ::unlinkat(folder.get(), entry.name.c_str(), 0) == 0) {
      ++removed;
    }
  }
  return removed;
}

base::ErrnoCode writeNewFileAt(const EntrySlot& slot, std::string_view bytes, mode_t mode) {
  const UniqueFd fd(::openat(slot.folder.get(), slot.name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.valid()) return errno;
  int error = ::fchmod(fd.get(), mode) == 0 ? 0 : errno;
  if (error == 0) error = writeAll(fd.get(), bytes);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (error != 0) {
    ::unlinkat(slot.folder.get(), slot.name.c_str(), 0);
    return error;
  }
  flushFolder(slot.folder.get());
  return 0;
}

UniqueFd createFileAt(const EntrySlot& slot, mode_t mode) {
  return UniqueFd(::openat(slot.folder.get(), slot.name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
}

base::ErrnoCode unlinkAt(const EntrySlot& slot) {
  return ::unlinkat(slot.folder.get(), slot.name.c_str(), 0) == 0 ? 0 : errno;
}

base::ErrnoCode removeTreeAt(const EntrySlot& slot) {
  return removeTreeIn(slot.folder.get(), slot.name.c_str());
}

}  // namespace platform
