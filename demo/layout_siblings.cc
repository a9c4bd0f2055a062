#include "demo/layout_siblings.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/demo_mark.h"
#include "platform/rooted_folder.h"

namespace tarvik::demo {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0755;
constexpr std::size_t kUniquePart = 6;  // the XXXXXX mkdtemp fills in

bool isUniquePart(std::string_view text) {
  return text.size() == kUniquePart && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

// Whether `name` is one a layout of the folder `folder` gives its siblings.
bool isSiblingName(const std::string& folder, const std::string& name) {
  for (const std::string_view tag : {".fresh-", ".old-"}) {
    const std::string prefix = folder + std::string(tag);
    if (name.starts_with(prefix) && isUniquePart(std::string_view(name).substr(prefix.size())))
      return true;
  }
  return false;
}

platform::UniqueFd openFolder(const fs::path& folder) {
  return platform::UniqueFd(
      ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool sameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the sibling at `path`, open as `opened`, is one a layout of this user left: its
// user's, locked by no layout now (the lock is taken, and kept by `opened`), and still the
// entry at `path`.
bool isLeftBehind(const fs::path& path, const platform::UniqueFd& opened) {
  struct stat status {};
  if (::fstat(opened.get(), &status) != 0 || status.st_uid != ::geteuid()) return false;
  if (::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) return false;
  struct stat atPath {};
  return ::lstat(path.c_str(), &atPath) == 0 && sameEntry(status, atPath);
}

bool holdsMark(const fs::path& path, const std::string& keyFile) {
  const auto mac = platform::RootedFolder::open(path.string(), platform::Resolution::beneath);
  return mac && platform::holdsDemoMark(*mac, keyFile);
}

}  // namespace

std::optional<LockedFolder> lockFolder(const fs::path& folder) {
  platform::UniqueFd opened = openFolder(folder);
  if (!opened) return std::nullopt;
  int locked;
  do {
    locked = ::flock(opened.get(), LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) return std::nullopt;
  return LockedFolder{.path = folder, .lock = std::move(opened)};
}

std::optional<LockedFolder> lockedSibling(const fs::path& folder, const std::string& tag) {
  std::string pattern = folder.string() + "." + tag + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  auto locked = lockFolder(pattern);
  if (!locked || ::chmod(pattern.c_str(), kFolderMode) != 0) {
    const int error = errno;
    ::rmdir(pattern.c_str());
    errno = error;
    return std::nullopt;
  }
  return locked;
}

void removeSibling(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> entries;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename() != platform::kDemoMarkFile) entries.push_back(entry->path());
  }
  for (const fs::path& entry : entries) fs::remove_all(entry, error);
  fs::remove_all(folder, error);
}

void removeStaleSiblings(const fs::path& folder, const std::string& keyFile) {
  const std::string name = folder.filename().string();
  std::vector<fs::path> siblings;
  std::error_code error;
  for (fs::directory_iterator entry(folder.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    if (isSiblingName(name, entry->path().filename().string())) siblings.push_back(entry->path());
  }
  for (const fs::path& sibling : siblings) {
    const platform::UniqueFd opened = openFolder(sibling);
    if (!opened || !isLeftBehind(sibling, opened)) continue;
    // Marked, it is a layout's whole; unmarked, only an empty one goes (a layout killed
    // before it marked its folder), since rmdir takes nothing with it.
    if (holdsMark(sibling, keyFile))
      removeSibling(sibling);
    else
      ::rmdir(sibling.c_str());
  }
}

}  // namespace tarvik::demo
