/*
 * Changes and inspects host files by path, giving failures back as errno values or empty
 * optionals, except in the two removals, which drop them. An atomic write is first split into a
 * folder descriptor and a name for the entry writer; the rest goes straight to system calls or
 * std::filesystem. No state is kept between calls.
 */
#include "platform/file_moves.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/entry_writes.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// A bare name such as "notes.txt" has an empty parent path, which open would refuse with ENOENT,
// so it becomes ".".
std::string folderOf(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

}  // namespace

base::ErrnoCode writeAtomically(const std::string& path, std::string_view bytes,
                                std::optional<mode_t> mode) {
  EntrySlot slot{
      .folder = UniqueFd(::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      .name = std::filesystem::path(path).filename().string()};
  if (!slot.folder.valid()) return errno;
  return writeAtomicallyAt(slot, bytes, mode);
}

base::ErrnoCode moveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only EINVAL leads on to the link fallback; any other error, such as EEXIST, is final.
  if (errno != EINVAL) return errno;
  struct stat status {};
  if (::lstat(from.c_str(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return EINVAL;
  // link fails with EEXIST when the target is taken, so this path never replaces either. Until the
  // unlink below, the file has both names.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  if (::unlink(from.c_str()) != 0) {
    // Saved first, because the unlink that takes the new name back may overwrite errno.
    const int error = errno;
    ::unlink(to.c_str());
    return error;
  }
  return 0;
}

std::optional<std::string> makeScratchFolder(const std::string& folder, std::string_view prefix) {
  std::string pattern = folder + "/." + std::string(prefix) + "-XXXXXX";
  // mkdtemp writes the chosen letters over the six X's in place, so `pattern` then holds the real
  // path.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
}

std::optional<bool> isReadOnlyVolume(const std::string& path) {
  struct statvfs volume {};
  if (::statvfs(path.c_str(), &volume) != 0) return std::nullopt;
  return (volume.f_flag & ST_RDONLY) != 0;
}

std::optional<std::uint64_t> deviceOf(const std::string& path, bool followLinks) {
  struct stat status {};
  const int result = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (result != 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_dev);
}

base::ErrnoCode makeFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return error.value();
  // A failure of this check also reads as false and comes back as ENOTDIR.
  return std::filesystem::is_directory(path, error) ? 0 : ENOTDIR;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

void removeTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace platform
