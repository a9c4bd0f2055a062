// Writes the demo Mac's entries into a host folder.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "demo/demo_feed.h"
#include "demo/demo_mac.h"
#include "demo/layout_siblings.h"
#include "platform/demo_mark.h"
#include "platform/mac_choice.h"
#include "platform/unique_fd.h"

namespace tarvik::demo {
namespace {

namespace fs = std::filesystem;
using Failure = std::optional<std::string>;

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr mode_t kExecutableMode = 0755;
constexpr double kSecondsPerDay = 86400;
// How many syncs of a fresh layout wait at once.
constexpr int kSyncThreads = 16;

std::string failedBecause(const std::string& what, const fs::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

bool isEmptyFolder(const fs::path& folder) {
  std::error_code error;
  return fs::is_empty(folder, error) && !error;
}

// A demo Mac as the program would open it: marked by this installation, or the default demo
// folder. A folder that merely holds a user called "fixture" may be someone's Mac.
bool holdsDemoMac(const fs::path& folder, const platform::EnvironmentLookup& environment) {
  const auto choice = platform::checkedMac(
      {.folder = folder.string(), .source = platform::MacRequest::Source::argument}, environment);
  const auto* mac = std::get_if<platform::MacChoice>(&choice);
  return mac != nullptr && mac->kind == platform::MacChoice::Kind::demo;
}

// A folder that is missing, empty or a demo Mac may be laid out; anything else is someone's.
Failure checkTarget(const fs::path& folder, const platform::EnvironmentLookup& environment) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder, error);
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (status.type() != fs::file_type::directory)
    return folder.string() + " is not a folder; the demo Mac goes into a folder.";
  if (isEmptyFolder(folder) || holdsDemoMac(folder, environment)) return std::nullopt;
  return folder.string() + " already holds files that are not a demo Mac; choose another folder.";
}

Failure makeFolder(const fs::path& path) {
  if (::mkdir(path.c_str(), kFolderMode) == 0) return std::nullopt;
  struct stat found {};
  if (errno == EEXIST && ::lstat(path.c_str(), &found) == 0 && S_ISDIR(found.st_mode))
    return std::nullopt;
  return failedBecause("Cannot make the folder", path, errno == EEXIST ? ENOTDIR : errno);
}

bool sameFile(const fs::path& path, const std::string& contents, mode_t mode) {
  struct stat found {};
  if (::lstat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode) ||
      (found.st_mode & 07777) != mode || static_cast<std::size_t>(found.st_size) != contents.size())
    return false;
  std::ifstream file(path, std::ios::binary);
  const std::string present((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  return present == contents;
}

bool writeAll(int fd, const std::string& contents) {
  for (std::size_t written = 0; written < contents.size();) {
    const ssize_t wrote = ::write(fd, contents.data() + written, contents.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    written += static_cast<std::size_t>(wrote);
  }
  return true;
}

// When what is written reaches the disk: each file before it is renamed into place, in a
// folder others may be reading; or all at once when a folder no one reads yet is complete
// (syncFolder), before it is put in place.
enum class Sync { eachFile, atTheEnd };

// Writes a temporary file beside `path` and renames it over `path`, so a reader sees the old
// file or the new one, never a part.
Failure writeFile(const fs::path& path, const std::string& contents, mode_t mode, Sync sync) {
  if (sameFile(path, contents, mode)) return std::nullopt;
  std::string temporary =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  platform::UniqueFd file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file) return failedBecause("Cannot write beside", path, errno);
  const bool written = writeAll(file.get(), contents) && ::fchmod(file.get(), mode) == 0 &&
                       (sync == Sync::atTheEnd || ::fsync(file.get()) == 0);
  const int error = errno;
  file.reset();
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int failure = written ? errno : error;
    ::unlink(temporary.c_str());
    return failedBecause("Cannot write", path, failure);
  }
  return std::nullopt;
}

bool sameLink(const fs::path& path, const std::string& target) {
  std::error_code error;
  return fs::is_symlink(fs::symlink_status(path, error)) && fs::read_symlink(path, error) == target;
}

// Makes the link beside `path` and renames it over `path`, as a file is written.
Failure writeLink(const fs::path& path, const std::string& target) {
  if (sameLink(path, target)) return std::nullopt;
  const fs::path temporary =
      path.parent_path() / ("." + path.filename().string() + ".link-" + std::to_string(::getpid()));
  ::unlink(temporary.c_str());
  if (::symlink(target.c_str(), temporary.c_str()) != 0)
    return failedBecause("Cannot make the link beside", path, errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    return failedBecause("Cannot make the link", path, failure);
  }
  return std::nullopt;
}

fs::path hostPath(const fs::path& folder, const rimvale::ItemPath& path) {
  return folder / path.string().substr(1);
}

mode_t modeOf(const DemoEntry& entry) {
  return (entry.executable ? kExecutableMode : kFileMode) | (entry.othersMayWrite ? 0002 : 0);
}

// Dates an entry `age` days before `unixNow`, the entry itself and not a link's target.
Failure dateBack(const fs::path& path, double age, double unixNow) {
  const double seconds = unixNow - age * kSecondsPerDay;
  timespec date{};
  date.tv_sec = static_cast<time_t>(seconds);
  const std::array<timespec, 2> times{date, date};
  if (::utimensat(AT_FDCWD, path.c_str(), times.data(), AT_SYMLINK_NOFOLLOW) == 0) {
    return std::nullopt;
  }
  return failedBecause("Cannot date", path, errno);
}

// Writes `entries` below `folder`, which exists, laid
// out at `unixNow`. Entries come parent first, and each folder is made or checked to be a real
// folder before anything is written inside it. Aged entries are dated last, those inside a
// folder before the folder, since writing into a folder changes its date.
Failure writeEntries(const fs::path& folder, const std::vector<DemoEntry>& entries, double unixNow,
                     Sync sync) {
  for (const DemoEntry& entry : entries) {
    const fs::path path = hostPath(folder, entry.path);
    const Failure failure = entry.isFolder() ? makeFolder(path)
                            : entry.isLink()
                                ? writeLink(path, *entry.linkTarget)
                                : writeFile(path, *entry.contents, modeOf(entry), sync);
    if (failure) return failure;
  }
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (entry->age <= 0) continue;
    if (const Failure failure = dateBack(hostPath(folder, entry->path), entry->age, unixNow)) {
      return failure;
    }
  }
  return std::nullopt;
}

// The demo Mac with its privacy stores and its held file made now, its rule feed with a new key
// unless it has one already (so a pack that the feed's key signed stays valid across updates).
// The mark by which this installation knows it as its demo Mac is the caller's.
Failure writeEntries(const fs::path& folder, Sync sync) {
  const auto now = static_cast<double>(::time(nullptr));
  if (const Failure failure = writeEntries(folder, demoMacEntries(), now, sync)) {
    return failure;
  }
  const std::optional<std::vector<DemoEntry>> access = demoMacAccessEntries(now);
  if (!access) return "Cannot make the privacy databases of " + folder.string();
  if (const Failure failure = writeEntries(folder, *access, now, sync)) return failure;
  if (const Failure failure = writeEntries(folder, demoMacHeldEntries(now), now, sync))
    return failure;
  struct stat found {};
  if (::lstat(hostPath(folder, DemoFeed::configuration()).c_str(), &found) != 0) {
    if (const Failure failure = writeEntries(folder, DemoFeed::entries(), now, sync))
      return failure;
  }
  return std::nullopt;
}

// The files and folders below `folder` and `folder` itself; links are not followed.
std::variant<std::vector<fs::path>, std::error_code> entriesBelow(const fs::path& folder) {
  std::vector<fs::path> entries{folder};
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::file_type type = entry->symlink_status(error).type();
    if (type == fs::file_type::regular || type == fs::file_type::directory)
      entries.push_back(entry->path());
  }
  if (error) return error;
  return entries;
}

// Brings everything written below `folder` to the disk, each file and folder synced from a few
// threads at once: the file system commits syncs that wait together in one go, where one after
// the other each waits for a commit of its own, and a sync of the whole file system would wait
// for everything anyone else wrote.
Failure syncFolder(const fs::path& folder) {
  auto listed = entriesBelow(folder);
  if (const auto* error = std::get_if<std::error_code>(&listed))
    return failedBecause("Cannot list", folder, error->value());
  const std::vector<fs::path>& entries = std::get<std::vector<fs::path>>(listed);
  std::atomic<std::size_t> next = 0;
  std::atomic<int> failure = 0;
  const auto syncSome = [&] {
    for (std::size_t index; (index = next++) < entries.size();) {
      const platform::UniqueFd opened(
          ::open(entries[index].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
      if (!opened || ::fsync(opened.get()) != 0) failure = errno;
    }
  };
  {
    std::vector<std::jthread> syncing;
    for (int thread = 0; thread < kSyncThreads; ++thread) syncing.emplace_back(syncSome);
  }
  if (failure != 0) return failedBecause("Cannot sync", folder, failure);
  return std::nullopt;
}

// Makes the renames inside `folder` last.
void syncEntries(const fs::path& folder) {
  const platform::UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened) ::fsync(opened.get());
}

Failure makeParents(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder.parent_path(), error);
  if (error)
    return "Cannot make the folder " + folder.parent_path().string() + ": " + error.message();
  return std::nullopt;
}

// A complete layout in a new sibling folder, on the disk and still locked; else what failed
// (and the sibling is gone again). The mark comes first, so a layout killed midway leaves a
// sibling the next one knows as its own.
std::variant<LockedFolder, std::string> laidOutBeside(
    const fs::path& folder, const platform::EnvironmentLookup& environment) {
  auto fresh = lockedSibling(folder, "fresh");
  if (!fresh) return failedBecause("Cannot make a folder beside", folder, errno);
  Failure failure = markDemoMac(fresh->path.string(), environment);
  if (!failure) failure = writeEntries(fresh->path, Sync::atTheEnd);
  if (!failure) failure = syncFolder(fresh->path);
  if (!failure) return std::move(*fresh);
  removeSibling(fresh->path);
  return *failure;
}

// Lays out into a new sibling folder and swaps it in, so the folder is replaced whole: a
// reader finds the old folder or the new one, or none, never a part. When the folder was
// missing and another layout put one there meanwhile, that one stays.
Failure replaceWhole(const fs::path& folder, const platform::EnvironmentLookup& environment) {
  auto laidOut = laidOutBeside(folder, environment);
  if (const auto* failure = std::get_if<std::string>(&laidOut)) return *failure;
  const fs::path fresh = std::get<LockedFolder>(laidOut).path;
  std::error_code ignored;
  // The Mac moved aside stays locked, so no other layout takes it for a stale sibling.
  std::optional<LockedFolder> replaced;
  std::optional<fs::path> old;
  if (fs::exists(fs::symlink_status(folder, ignored))) {
    replaced = lockFolder(folder);
    if (const auto made = replaced ? lockedSibling(folder, "old") : std::nullopt) old = made->path;
    if (!old || ::rename(folder.c_str(), old->c_str()) != 0) {
      const int error = errno;
      removeSibling(fresh);
      if (old) removeSibling(*old);
      return failedBecause("Cannot move aside", folder, error);
    }
  }
  if (::rename(fresh.c_str(), folder.c_str()) != 0) {
    const int error = errno;
    if (old) ::rename(old->c_str(), folder.c_str());
    removeSibling(fresh);
    if (!old && (error == ENOTEMPTY || error == EEXIST) && holdsDemoMac(folder, environment))
      return std::nullopt;
    return failedBecause("Cannot put in place", folder, error);
  }
  syncEntries(folder.parent_path());
  if (old) removeSibling(*old);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> markDemoMac(const std::string& folder,
                                       const platform::EnvironmentLookup& environment) {
  const auto keyFile = platform::demoKeyFile(environment);
  if (!keyFile) return "Neither XDG_DATA_HOME nor HOME is set, so the demo Mac's key has no place.";
  return platform::markDemoMac(folder, *keyFile);
}

std::optional<std::string> layOutDemoMac(const std::string& folderText, Layout layout,
                                         const platform::EnvironmentLookup& environment) {
  fs::path folder = fs::absolute(fs::path(folderText)).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  if (const Failure failure = checkTarget(folder, environment)) return failure;
  if (const Failure failure = makeParents(folder)) return failure;
  if (const auto keyFile = platform::demoKeyFile(environment))
    removeStaleSiblings(folder, *keyFile);
  if (layout == Layout::fresh) return replaceWhole(folder, environment);
  // A missing folder is laid out whole beside it first, so that an interrupted layout leaves
  // no part of a demo Mac where the next start would take it for one.
  std::error_code error;
  if (!fs::exists(fs::symlink_status(folder, error))) return replaceWhole(folder, environment);
  if (const Failure failure = makeFolder(folder)) return failure;
  // An update marks the folder last, once its files are the demo's.
  if (const Failure failure = writeEntries(folder, Sync::eachFile)) return failure;
  return markDemoMac(folder.string(), environment);
}

}  // namespace tarvik::demo
