/*
 * Checks that a host path is under root's control by walking it from "/" one component at a time,
 * opening each folder through the descriptor of the one above. `openChain` does this walk for both
 * the sticky-tolerant and the strict tests, while `firstOpenFolderOnWay` repeats the strict walk
 * to name the folder that fails. The file and program checks open the chain of the containing
 * folder first and then look at the entry through that descriptor, so the folder tested is the one
 * looked in.
 */
#include "platform/root_chain.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <string_view>
#include <utility>

namespace platform {
namespace {

// Walks the components of `path`, calling `step` with each one; false on an empty, "." or
// ".." component or when `step` fails.
template <typename Step>
bool eachComponent(std::string_view path, Step step) {
  // An empty path succeeds without a step, which is how "/" alone passes. "a/b" gives "a" and "b",
  // while "a//b" fails at the empty name between.
  while (!path.empty()) {
    const std::size_t cut = path.find('/');
    const std::string_view name = path.substr(0, cut);
    if (name.empty() || name == "." || name == "..") return false;
    if (!step(std::string(name))) return false;
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return true;
}

// Whether a folder is root's, and with `stickyAllowed` false closed to others even when sticky.
bool isRootFolder(const struct stat& status, bool stickyAllowed) {
  return isRootClosedFolder(status) &&
         (stickyAllowed || (status.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

// Opens `name` inside the folder `parent` as a folder of root's, following no link.
UniqueFd openRootFolderAt(int parent, const std::string& name, bool stickyAllowed) {
  UniqueFd folder(::openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder) return folder;
  struct stat status {};
  // The status comes from the descriptor that is returned, so a rename after the open cannot make
  // the test speak of another folder.
  if (::fstat(folder.get(), &status) != 0 || !isRootFolder(status, stickyAllowed))
    return UniqueFd();
  return folder;
}

UniqueFd openChain(const std::string& folder, bool stickyAllowed) {
  if (!folder.starts_with('/')) return UniqueFd();
  UniqueFd current = openRootFolderAt(AT_FDCWD, "/", stickyAllowed);
  if (!current) return current;
  std::string_view rest(folder);
  while (rest.starts_with('/')) rest.remove_prefix(1);
  while (rest.ends_with('/')) rest.remove_suffix(1);
  const bool walked = eachComponent(rest, [&](const std::string& name) {
    // The new folder is opened before the assignment closes its parent. A failed open leaves
    // `current` invalid, which ends the walk.
    current = openRootFolderAt(current.get(), name, stickyAllowed);
    return static_cast<bool>(current);
  });
  return walked ? std::move(current) : UniqueFd();
}

// `file` split into its folder and its name; nothing for a path without a usable name.
std::optional<std::pair<std::string, std::string>> splitName(const std::string& file) {
  // "/usr/bin/sh" splits into "/usr/bin" and "sh", and "/sh" into "/" and "sh"; "sh" and "/usr/"
  // give nothing. A relative "bin/sh" does split, but `openRootChain` then refuses its folder.
  const std::size_t cut = file.rfind('/');
  if (cut == std::string::npos || cut + 1 == file.size()) return std::nullopt;
  std::string name = file.substr(cut + 1);
  if (name == "." || name == "..") return std::nullopt;
  return std::pair{cut == 0 ? std::string("/") : file.substr(0, cut), std::move(name)};
}

std::optional<struct stat> statusIn(int folder, const std::string& name) {
  // With O_PATH and O_NOFOLLOW a link is opened as itself, so the status can show S_ISLNK, which
  // `isRootOwnedProgram` depends on.
  const UniqueFd entry(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!entry || ::fstat(entry.get(), &status) != 0) return std::nullopt;
  return status;
}

}  // namespace

std::optional<std::string> firstOpenFolderOnWay(const std::string& folder) {
  if (!folder.starts_with('/')) return folder;
  UniqueFd current = openRootFolderAt(AT_FDCWD, "/", false);
  if (!current) return "/";
  std::string walked;
  bool open = false;
  std::string_view rest(folder);
  while (rest.starts_with('/')) rest.remove_prefix(1);
  while (rest.ends_with('/')) rest.remove_suffix(1);
  const bool closed = eachComponent(rest, [&](const std::string& name) {
    walked += "/" + name;
    current = openRootFolderAt(current.get(), name, false);
    open = !current;
    return !open;
  });
  if (closed) return std::nullopt;
  // `open` tells the two failures apart. If "/usr/local" is writable by its group,
  // "/usr/local/bin" stops there and gives "/usr/local". For "/usr/../bin" the walk ends at ".."
  // before a step runs, so `open` is still false and the whole path is the answer.
  return open ? walked : folder;
}

bool isRootClosedFolder(const struct stat& status) {
  if (!S_ISDIR(status.st_mode) || status.st_uid != 0) return false;
  // Mode 0755 passes, 0775 fails and 1777 passes for its sticky bit.
  return (status.st_mode & S_ISVTX) != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

UniqueFd openRootChain(const std::string& folder) { return openChain(folder, true); }

bool isRootChain(const std::string& folder) { return static_cast<bool>(openRootChain(folder)); }

bool isClosedRootChain(const std::string& folder) {
  return static_cast<bool>(openChain(folder, false));
}

std::optional<struct stat> rootOwnedFileStatus(const std::string& file) {
  const auto place = splitName(file);
  if (!place) return std::nullopt;
  const UniqueFd folder = openRootChain(place->first);
  if (!folder) return std::nullopt;
  const auto status = statusIn(folder.get(), place->second);
  if (!status || !S_ISREG(status->st_mode) || status->st_uid != 0 ||
      (status->st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return std::nullopt;
  }
  return status;
}

bool isRootOwnedProgram(const std::string& program) {
  // A failure here does not say why, so the rest looks at the entry again to see whether it is a
  // link.
  if (rootOwnedFileStatus(program)) return true;
  const auto place = splitName(program);
  if (!place) return false;
  const UniqueFd folder = openRootChain(place->first);
  if (!folder) return false;
  const auto status = statusIn(folder.get(), place->second);
  // The link's write bits are not tested: Linux reports links as mode 0777, so such a test would
  // refuse them all.
  if (!status || !S_ISLNK(status->st_mode) || status->st_uid != 0) return false;
  std::string target(PATH_MAX, '\0');
  const ssize_t length =
      ::readlinkat(folder.get(), place->second.c_str(), target.data(), target.size());
  // readlinkat cuts a long text silently and adds no ending zero, so a length that fills the
  // buffer may be a cut target and is refused.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return false;
  target.resize(static_cast<std::size_t>(length));
  // A relative target starts at the link's folder: "tool-2" in "/usr/bin" becomes
  // "/usr/bin/tool-2". A target with ".." among its folders is refused by the walk below.
  if (!target.starts_with('/')) target = (place->first == "/" ? "" : place->first) + "/" + target;
  return rootOwnedFileStatus(target).has_value();
}

}  // namespace platform
