#include "platform/rooted_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/device_failures.h"
#include "platform/folder_end.h"
#include "platform/network_volume.h"
#include "platform/read_at.h"
#include "platform/reopened.h"

namespace platform {
namespace {

// openat2 answers EAGAIN when a rename or mount raced with a confined resolution; a few more
// tries settle it, and a lasting race fails the request.
constexpr int kRaceRetries = 8;

// Relative paths this long or longer are opened in pieces.
constexpr std::size_t kPieceLimit = PATH_MAX - 1;

UniqueFd openResolved(int folderFd, std::string_view relative, int flags,
                      unsigned long long resolve) {
  // The system reads a path only up to a NUL, so such a path would name another entry.
  if (relative.find('\0') != std::string_view::npos) return UniqueFd();
  const std::string path = relative.empty() ? std::string(".") : std::string(relative);
  flags |= O_CLOEXEC;
  if (resolve == 0) {
    UniqueFd opened(::openat(folderFd, path.c_str(), flags));
    if (!opened) noteFailure(errno, folderFd, relative);
    return opened;
  }
  struct open_how how {};
  how.flags = static_cast<unsigned long long>(flags);
  how.resolve = resolve;
  for (int attempt = 0; attempt <= kRaceRetries; ++attempt) {
    const long fd = ::syscall(SYS_openat2, folderFd, path.c_str(), &how, sizeof how);
    if (fd >= 0) return UniqueFd(static_cast<int>(fd));
    if (errno != EAGAIN) break;
  }
  noteFailure(errno, folderFd, relative);
  return UniqueFd();
}

// The text of the link `name` inside the folder open as `folderFd` ("" for the link open as
// `folderFd` itself).
std::optional<std::string> linkTextAt(int folderFd, const char* name) {
  std::vector<char> text(256);
  for (;;) {
    const ssize_t length = ::readlinkat(folderFd, name, text.data(), text.size());
    if (length < 0) {
      noteFailure(errno, folderFd, name);
      return std::nullopt;
    }
    if (static_cast<std::size_t>(length) < text.size()) return std::string(text.data(), length);
    text.resize(text.size() * 2);
  }
}

// The path the kernel gives for the entry open as `fd`; nothing when it gives none.
std::optional<std::string> pathOf(int fd) {
  return linkTextAt(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str());
}

unsigned long long resolveFlags(Resolution resolution) {
  switch (resolution) {
    case Resolution::anywhere:
      return 0;
    case Resolution::beneath:
      return RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    case Resolution::inRoot:
      return RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
  }
  return RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
}

// The flags of an open for reading that never waits for a pipe's writer nor takes a terminal.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

// Whether the volume that holds the folder open as `fd` is mounted without devices, so that
// opening an entry on that mount acts on no device.
bool mountedWithoutDevices(int fd) {
  struct statvfs facts {};
  return ::fstatvfs(fd, &facts) == 0 && (facts.f_flag & ST_NODEV) != 0;
}

// The regular file open as `file`, its status in `opened` when given; invalid when it is
// anything else.
UniqueFd regularFile(UniqueFd file, FileStatus* opened) {
  if (!file) return UniqueFd();
  const auto status = statusOf(file.get());
  if (!status || !status->isRegular()) return UniqueFd();
  if (opened != nullptr) *opened = *status;
  return file;
}

// Whether `name` is one entry's name in a folder.
bool isOneName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Whether `path` is names joined by "/", none of them "." or "..".
bool isPlainPath(std::string_view path) {
  for (std::size_t cut; (cut = path.find('/')) != std::string_view::npos;
       path.remove_prefix(cut + 1))
    if (!isOneName(path.substr(0, cut))) return false;
  return isOneName(path);
}

// The plain steps of a folder opened as one name, without following it, from `holder`: one
// more than the holder's, or one from the rooted folder itself (nullptr).
std::size_t stepsPast(const KeptFolder* holder) { return holder ? holder->plainSteps() + 1 : 1; }

}  // namespace

// A request resolves `path` from `folder`: the rooted folder and the whole path, or, when
// `oneName`, the folder that holds the entry (the rooted folder itself or a kept one, held
// open by `holder`) and the entry's name in it.
struct RootedFolder::Place {
  std::shared_ptr<const KeptFolder> holder;
  int folder = -1;
  std::string_view path;
  bool oneName = false;
};

std::optional<RootedFolder> RootedFolder::open(const std::string& hostFolder,
                                               Resolution resolution) {
  UniqueFd folder(::open(hostFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return std::nullopt;
  const bool devicesInert =
      resolution != Resolution::anywhere && mountedWithoutDevices(folder.get());
  return RootedFolder(std::make_shared<const UniqueFd>(std::move(folder)), resolution, devicesInert,
                      nullptr);
}

RootedFolder RootedFolder::keepingFolders(std::size_t most, NamesReading reading,
                                          FolderKeeping keeping) const {
  const auto path = pathOf(folder_->get());
  return RootedFolder(folder_, resolution_, devicesInert_, std::make_shared<KeptFolders>(most),
                      path ? folderEndBelow(folder_->get(), *path) : FolderEnd::emptyBatch, reading,
                      keeping);
}

std::optional<RootedFolder::Place> RootedFolder::placeOf(std::string_view relative,
                                                         bool toRead) const {
  // The system reads a path only up to a NUL, so such a path would name another entry.
  if (relative.find('\0') != std::string_view::npos) {
    errno = ENOENT;
    return std::nullopt;
  }
  const std::size_t cut = relative.rfind('/');
  if (cut == std::string_view::npos)
    return Place{.holder = nullptr,
                 .folder = folder_->get(),
                 .path = relative,
                 .oneName = isOneName(relative)};
  const std::string_view name = relative.substr(cut + 1);
  if (!kept_ || cut == 0 || !isOneName(name))
    return Place{.holder = nullptr, .folder = folder_->get(), .path = relative, .oneName = false};
  const std::string_view parent = relative.substr(0, cut);
  std::shared_ptr<const KeptFolder> folder = kept_->find(parent);
  if (!folder) {
    // A folder let go may have shown the name missing.
    if (kept_->lacks(parent, name)) {
      errno = ENOENT;
      return std::nullopt;
    }
    // A file in a folder below a kept one, where the copy keeps folders at their second
    // request: the first is read by its whole path, and a later one opens the folder as one
    // name from the kept one.
    const auto above = toRead && keepsAtSecondRequest() ? kept_->find(aboveOf(parent)) : nullptr;
    const bool askedBefore = above && kept_->askedBefore(parent);
    if (above && !askedBefore) {
      if (aboveShowsMissing(parent, above)) {
        errno = ENOENT;
        return std::nullopt;
      }
      return Place{.holder = nullptr, .folder = folder_->get(), .path = relative, .oneName = false};
    }
    folder = keep(std::string(parent), askedBefore);
    if (!folder) return std::nullopt;
  }
  folder->noteRequest();
  if (folder->lacks(name)) {
    errno = ENOENT;
    return std::nullopt;
  }
  const int fd = folder->get();
  return Place{.holder = std::move(folder), .folder = fd, .path = name, .oneName = true};
}

std::string_view RootedFolder::aboveOf(std::string_view parent) {
  const std::size_t cut = parent.rfind('/');
  if (cut == std::string_view::npos || cut == 0 || !isOneName(parent.substr(cut + 1))) return {};
  return parent.substr(0, cut);
}

bool RootedFolder::aboveShowsMissing(std::string_view parent,
                                     const std::shared_ptr<const KeptFolder>& above) const {
  const std::string_view abovePath = aboveOf(parent);
  if (abovePath.empty()) return false;
  const std::string_view last = parent.substr(abovePath.size() + 1);
  if (!above) return kept_->lacks(abovePath, last);
  above->noteRequest();
  return above->lacks(last);
}

std::shared_ptr<const KeptFolder> RootedFolder::keep(const std::string& parent,
                                                     bool askedBefore) const {
  std::shared_ptr<const KeptFolder> folder = openToKeep(parent);
  if (!folder) return nullptr;
  kept_->keep(parent, folder);
  // Kept at the second request for its entries, the first of them counts too.
  if (askedBefore) folder->noteRequest();
  return folder;
}

std::shared_ptr<const KeptFolder> RootedFolder::openToKeep(const std::string& parent) const {
  // The folder that holds it, kept or let go, may show it missing already.
  const std::string_view abovePath = aboveOf(parent);
  const std::string_view last = std::string_view(parent).substr(parent.rfind('/') + 1);
  const bool oneName = isOneName(last);
  const auto above = abovePath.empty() ? nullptr : kept_->find(abovePath);
  if (aboveShowsMissing(parent, above)) {
    errno = ENOENT;
    return nullptr;
  }
  // The folder is resolved as the whole path would resolve it, a link at its end included; it
  // is first opened without following such a link, so that in the usual case, a folder at the
  // path itself, the kept folder also answers for that entry. That first open takes the name
  // from the kept folder above, as requests for the entries of that folder do. It is opened for
  // reading, so that its names can be read; one that may be entered but not read is kept
  // without them.
  // Where devices are inert, it is first opened without leaving the folder's mount, so that
  // the files it holds may be opened without a look; a folder past a mount is opened anew.
  bool onRootsMount = devicesInert_ && (!above || above->onRootsMount());
  unsigned long long resolve = resolveFlags(resolution_) | (onRootsMount ? RESOLVE_NO_XDEV : 0);
  const auto openItself = [&](int flags) {
    return above ? openResolved(above->get(), last, flags | O_NOFOLLOW, resolve)
                 : openResolved(folder_->get(), parent, flags | O_NOFOLLOW, resolve);
  };
  const auto openFollowing = [&](int flags) {
    return openResolved(folder_->get(), parent, flags, resolve);
  };
  bool itself = true;
  bool listable = true;
  UniqueFd opened;
  const auto openFolder = [&] {
    itself = true;
    opened = openItself(O_RDONLY | O_DIRECTORY);
    if (!opened && errno != ENOENT && errno != EACCES) {
      itself = false;
      opened = openFollowing(O_RDONLY | O_DIRECTORY);
    }
    listable = opened.valid() || errno != EACCES;
    if (!listable)
      opened = itself ? openItself(O_PATH | O_DIRECTORY) : openFollowing(O_PATH | O_DIRECTORY);
  };
  openFolder();
  if (!opened && onRootsMount && errno == EXDEV) {
    onRootsMount = false;
    resolve = resolveFlags(resolution_);
    openFolder();
  }
  if (!opened) {
    if (above && errno == ENOENT) noteMissing(*above);
    return nullptr;
  }
  const std::size_t plainSteps = itself && oneName ? stepsPast(above.get()) : 0;
  return std::make_shared<const KeptFolder>(std::move(opened), listable, itself, plainSteps, end_,
                                            reading_, onRootsMount);
}

void RootedFolder::noteMissing(const KeptFolder& folder) {
  const int why = errno;
  folder.readNames();
  errno = why;
}

UniqueFd RootedFolder::openAt(const Place& place, int flags, unsigned long long more) const {
  UniqueFd opened =
      openResolved(place.folder, place.path, flags | O_NOFOLLOW, resolveFlags(resolution_) | more);
  if (!opened && place.holder && errno == ENOENT) noteMissing(*place.holder);
  return opened;
}

bool RootedFolder::opensWithoutALook(const Place& place) const {
  return devicesInert_ && (!place.holder || place.holder->onRootsMount());
}

std::optional<FileStatus> RootedFolder::statusAt(const Place& place) const {
  // One name is looked at in place, without being followed; a longer path is opened first, so
  // that it is resolved as the folder resolves paths.
  if (!place.oneName) {
    const UniqueFd entry = openAt(place, O_PATH);
    if (!entry) return std::nullopt;
    return statusOf(entry.get());
  }
  auto status = platform::statusAt(place.folder, std::string(place.path).c_str());
  if (!status && place.holder && errno == ENOENT) noteMissing(*place.holder);
  return status;
}

UniqueFd RootedFolder::openLookedAt(const Place& place, int flags, bool regularOnly,
                                    FileStatus* looked) const {
  const UniqueFd entry = openAt(place, O_PATH);
  if (!entry) return UniqueFd();
  const auto status = statusOf(entry.get());
  if (!status) return UniqueFd();
  if (status->isLink() || status->isDevice() || (regularOnly && !status->isRegular())) {
    errno = status->isLink() ? ELOOP : status->isFolder() ? EISDIR : ENXIO;
    return UniqueFd();
  }
  if (looked != nullptr) *looked = *status;
  return reopened(entry.get(), flags);
}

UniqueFd RootedFolder::openEntry(std::string_view relative, int flags) const {
  const auto place = placeOf(relative);
  if (!place) return UniqueFd();
  // Neither a path descriptor nor the open of a folder acts on a device, nor any open on the
  // mount of a folder whose devices are inert; any other open is made once a look through a
  // path descriptor of the entry found no device there.
  if ((flags & (O_PATH | O_DIRECTORY)) != 0) return openAt(*place, flags);
  if (opensWithoutALook(*place)) {
    UniqueFd opened = openAt(*place, flags, RESOLVE_NO_XDEV);
    if (opened || errno != EXDEV) return opened;
  }
  return openLookedAt(*place, flags, false, nullptr);
}

std::optional<FileStatus> RootedFolder::status(std::string_view relative) const {
  // A folder kept for the entry at the path itself is described by its descriptor, without
  // opening the folder that holds it.
  if (kept_)
    if (const auto folder = kept_->find(relative); folder && folder->itself())
      return statusOf(folder->get());
  const auto place = placeOf(relative);
  return place ? statusAt(*place) : std::nullopt;
}

UniqueFd RootedFolder::openRegularFile(std::string_view relative, FileStatus* opened) const {
  const auto place = placeOf(relative, true);
  if (!place) return UniqueFd();
  // On the mount of a folder whose devices are inert, opening acts on nothing: the status of
  // the descriptor is the look. A path that would leave that mount is looked at first.
  if (opensWithoutALook(*place)) {
    UniqueFd file = openAt(*place, kReadFlags, RESOLVE_NO_XDEV);
    if (file || errno != EXDEV) return regularFile(std::move(file), opened);
  }
  // Elsewhere opening some devices acts on them, and a pipe would wait for a writer: the entry
  // is looked at first, and the file opened is the one looked at, whatever took its name since.
  return openLookedAt(*place, kReadFlags, true, opened);
}

std::optional<base::Bytes> RootedFolder::readFile(std::string_view relative,
                                                  std::size_t limit) const {
  FileStatus opened;
  const UniqueFd file = openRegularFile(relative, &opened);
  if (!file) return std::nullopt;
  // A file already past the limit is refused unread, however large it is.
  if (opened.size < 0 || static_cast<std::uint64_t>(opened.size) > limit) return std::nullopt;
  // One byte past the limit tells a file that is too long from one that just fits; a file
  // that grows while it is read stops there too. A file that kept its size is read with one
  // call.
  const std::size_t past = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  auto bytes = readAt(file.get(), 0, past, static_cast<std::uint64_t>(opened.size));
  if (!bytes || bytes->size() > limit) return std::nullopt;
  return bytes;
}

UniqueFd RootedFolder::openFolder(std::string_view relative) const {
  return openEntry(relative, O_RDONLY | O_DIRECTORY);
}

std::shared_ptr<const UniqueFd> RootedFolder::openFolderToList(std::string_view relative) const {
  const auto place = placeOf(relative);
  if (!place) return nullptr;
  // Kept on the folder's mount where devices are inert, as `openToKeep` keeps folders.
  bool onRootsMount = opensWithoutALook(*place);
  UniqueFd opened = openAt(*place, O_RDONLY | O_DIRECTORY, onRootsMount ? RESOLVE_NO_XDEV : 0);
  if (!opened && onRootsMount && errno == EXDEV) {
    onRootsMount = false;
    opened = openAt(*place, O_RDONLY | O_DIRECTORY);
  }
  if (!opened) return nullptr;
  // The caller lists it, so its names are never read here. Opened without following a final
  // link, it is the entry at the path: one name past the folder that held it.
  const std::size_t plainSteps = place->oneName ? stepsPast(place->holder.get()) : 0;
  auto folder =
      std::make_shared<const KeptFolder>(std::move(opened), false, true, plainSteps,
                                         FolderEnd::emptyBatch, NamesReading::onMiss, onRootsMount);
  if (kept_ && isPlainPath(relative)) kept_->keep(std::string(relative), folder);
  return std::shared_ptr<const UniqueFd>(folder, &folder->fd());
}

bool RootedFolder::keptWithoutLinks(std::string_view relative, std::size_t steps) const {
  const auto folder = kept_ ? kept_->find(relative) : nullptr;
  return folder && folder->plainSteps() >= steps;
}

std::shared_ptr<const FolderNames> RootedFolder::namesRead(std::string_view relative) const {
  return kept_ ? kept_->namesOf(relative) : nullptr;
}

std::optional<std::string> RootedFolder::linkText(std::string_view relative) const {
  const auto place = placeOf(relative);
  if (!place) return std::nullopt;
  if (place->oneName) {
    auto text = linkTextAt(place->folder, std::string(place->path).c_str());
    if (!text && place->holder && errno == ENOENT) noteMissing(*place->holder);
    return text;
  }
  const UniqueFd entry = openAt(*place, O_PATH);
  if (!entry) return std::nullopt;
  return linkTextAt(entry.get(), "");
}

std::optional<std::string> RootedFolder::resolved(std::string_view relative) const {
  // An O_PATH open never waits, whatever the entry is; every link on the way and at the end is
  // resolved as the folder's requests resolve them.
  const UniqueFd entry = openResolved(folder_->get(), relative, O_PATH, resolveFlags(resolution_));
  if (!entry) return std::nullopt;
  const auto folderPath = pathOf(folder_->get());
  const auto entryPath = pathOf(entry.get());
  if (!folderPath || !entryPath || !folderPath->starts_with('/')) return std::nullopt;
  if (*entryPath == *folderPath) return std::string();
  const std::string start = *folderPath == "/" ? *folderPath : *folderPath + "/";
  if (!entryPath->starts_with(start)) return std::nullopt;
  return entryPath->substr(start.size());
}

std::optional<EntrySlot> RootedFolder::slot(std::string_view relative) const {
  const std::size_t cut = relative.rfind('/');
  const std::string_view name = cut == std::string_view::npos ? relative : relative.substr(cut + 1);
  const std::string_view parent = cut == std::string_view::npos ? "" : relative.substr(0, cut);
  if (name.empty() || name == "." || name == "..") {
    errno = EINVAL;
    return std::nullopt;
  }
  UniqueFd folder =
      openResolved(folder_->get(), parent, O_PATH | O_DIRECTORY, resolveFlags(resolution_));
  if (!folder) return std::nullopt;
  return EntrySlot{.folder = std::move(folder), .name = std::string(name)};
}

bool RootedFolder::onNetworkVolume(std::string_view relative) const {
  const UniqueFd entry = openEntry(relative, O_PATH);
  return entry && isNetworkVolume(entry.get());
}

UniqueFd openFolderBelow(int startFd, std::string_view relative) {
  constexpr unsigned long long kResolve =
      RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  // The system takes paths up to PATH_MAX; a deeper one is opened a piece at a time, each piece
  // below the folder the one before it opened.
  UniqueFd piece;
  int from = startFd;
  while (relative.size() >= kPieceLimit) {
    const std::size_t cut = relative.rfind('/', kPieceLimit - 1);
    if (cut == std::string_view::npos || cut == 0) return UniqueFd();
    piece =
        openResolved(from, relative.substr(0, cut), O_PATH | O_DIRECTORY | O_NOFOLLOW, kResolve);
    if (!piece) return UniqueFd();
    from = piece.get();
    relative.remove_prefix(cut + 1);
  }
  return openResolved(from, relative, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, kResolve);
}

std::optional<std::string> linkTextIn(int folderFd, const std::string& name) {
  return linkTextAt(folderFd, name.c_str());
}

}  // namespace platform
