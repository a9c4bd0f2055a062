#ifndef TARVIK_PLATFORM_ROOTED_FOLDER_H_
#define TARVIK_PLATFORM_ROOTED_FOLDER_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "platform/file_status.h"
#include "platform/kept_folders.h"
#include "platform/unique_fd.h"

namespace platform {

// How a path below a rooted folder is resolved.
enum class Resolution {
  // Ordinary resolution: ".." and links, absolute ones included, go wherever they point.
  // For a folder that is the host's own "/".
  anywhere,
  // Nothing may leave the folder: a ".." above it or a link that points out of it (every
  // absolute link does) makes the request fail. For a folder in the demo layout.
  beneath,
  // The folder is the root: absolute links and ".." are resolved inside it, as if a process
  // had been confined to it. For a mounted Mac volume.
  inRoot,
};

// A place for an entry: the folder that holds it, open as an O_PATH descriptor, and the
// entry's name in it (one component, never "" nor "." nor "..").
struct EntrySlot {
  UniqueFd folder;
  std::string name;
};

// A host folder, opened once, through which relative paths are resolved. Magic links (those
// of /proc) are never followed by the confined resolutions, and the last component of a path
// is never followed by any request but `resolved`, so each request describes the entry at the
// path itself.
//
// A relative path is components joined by "/"; "" names the folder itself, and a path that
// holds a NUL byte names nothing. Copies share the one descriptor; every request may be made
// from any thread.
class RootedFolder {
 public:
  // Opens `hostFolder` (links in it are followed: it is the caller's own choice); nothing when
  // it cannot be opened as a folder.
  static std::optional<RootedFolder> open(const std::string& hostFolder, Resolution resolution);

  Resolution resolution() const { return resolution_; }
  // How a listing of a folder below it ends: a copy that keeps folders tells, for its own
  // requests, whether a short batch ends it (`folderEndBelow` when the copy was made).
  FolderEnd folderEnd() const { return end_; }

  // A copy that keeps open the folders holding the entries it is asked about (the `most` used
  // last), each resolved once as every request resolves a path (one whose own folder is kept,
  // as an entry of that folder), and resolves a later request for an entry in one of them from
  // the kept folder: one name, never followed. A kept folder stays the folder it was when it
  // was opened: when it is moved, or replaced by a link, later requests still name entries of
  // that folder (none, once it is removed). Once a request finds an entry of a kept folder
  // missing, the folder's names are read (`KeptFolder`; with `NamesReading::onSecondRequest`
  // also at the second request for one of its entries, where a short batch ends a listing, see
  // `folderEnd`), and a later request for a name it did not hold, or for anything below one,
  // answers missing (ENOENT) at once, even once the folder is let go. For a series of requests
  // that share one picture of the folder; copies share the kept folders.
  // `keeping` tells when a folder is kept (`FolderKeeping`); one read by a whole path is not
  // pinned by that read.
  RootedFolder keepingFolders(std::size_t most, NamesReading reading = NamesReading::onMiss,
                              FolderKeeping keeping = FolderKeeping::atFirstRequest) const;

  // Opens the entry at `relative` with `flags` (O_CLOEXEC and O_NOFOLLOW are added); an invalid
  // descriptor on failure, with errno telling why (ELOOP for a final link, EXDEV for a path that
  // would leave a `beneath` folder, ENXIO for a device). A device is never opened: unless the
  // open cannot act on one (O_PATH, O_DIRECTORY, or as `openRegularFile` says), the entry is
  // looked at through a path descriptor and opened through that descriptor, so that no entry
  // given its name in between is opened. Modes other than read-only ones are the caller's to
  // avoid.
  UniqueFd openEntry(std::string_view relative, int flags) const;
  // The entry itself.
  std::optional<FileStatus> status(std::string_view relative) const;
  // A regular file open for reading; anything else (a folder, a link, a pipe, a device or a
  // socket) gives an invalid descriptor at once, and a device is never opened. Where opening
  // cannot act on a device (a confined folder on a volume mounted without devices, the path not
  // leaving that mount) the entry is opened without a look first and the descriptor's status
  // refuses what is not a regular file (a pipe opens without waiting); elsewhere it is looked
  // at first, through a path descriptor of the entry itself, and the file opened through that
  // descriptor is the one looked at. `opened`, when given, receives the status of the file as
  // it was opened.
  UniqueFd openRegularFile(std::string_view relative, FileStatus* opened = nullptr) const;
  // The whole contents of the regular file at `relative` (opened as `openRegularFile` does);
  // nothing when it cannot be read or holds more than `limit` bytes. A file whose size is past
  // the limit is refused before any byte of it is read.
  std::optional<base::Bytes> readFile(std::string_view relative, std::size_t limit) const;
  // A folder open for listing; a link to a folder is refused.
  UniqueFd openFolder(std::string_view relative) const;
  // The same, shared: a copy that keeps folders also keeps this one, for requests for the
  // entries in it (a later listing opens the folder again).
  std::shared_ptr<const UniqueFd> openFolderToList(std::string_view relative) const;
  // Whether the folder kept for `relative` (by a copy that keeps folders) was reached through
  // the last `steps` components of its path without following a link: each opened as one name,
  // not followed, from the kept folder before it, the first of them at the end of a path
  // resolved as every request resolves one. False when no folder is kept for the path, which
  // tells nothing of its way.
  bool keptWithoutLinks(std::string_view relative, std::size_t steps) const;
  // The names a copy that keeps folders read of the folder it keeps for `relative`, opened as
  // the entry at that path itself (`KeptFolders::namesOf`), without asking the system; null when
  // it read none.
  std::shared_ptr<const FolderNames> namesRead(std::string_view relative) const;
  // The text stored in a link; nothing when the entry is no link.
  std::optional<std::string> linkText(std::string_view relative) const;
  // Where the entry really is: the path below the folder ("" for the folder itself) reached by
  // resolving every link on the way and at the end, each as this folder's resolution does (so
  // a confined folder never answers a place outside it). Nothing when resolving fails or leads
  // outside the folder. Nothing is opened for reading, so a pipe answers at once.
  std::optional<std::string> resolved(std::string_view relative) const;
  // The place of the entry at `relative`, for changing it: its parent folder is resolved as
  // every request resolves a path, links on the way included, and must be a folder; the last
  // component itself is not looked at. Nothing for the folder itself or when the parent cannot
  // be opened, with errno telling why.
  std::optional<EntrySlot> slot(std::string_view relative) const;
  // Whether the volume that holds the entry is reached over a network; false when the entry
  // cannot be examined.
  bool onNetworkVolume(std::string_view relative) const;

 private:
  // Where a request resolves the entry at a path.
  struct Place;

  RootedFolder(std::shared_ptr<const UniqueFd> folder, Resolution resolution, bool devicesInert,
               std::shared_ptr<KeptFolders> kept, FolderEnd end = FolderEnd::emptyBatch,
               NamesReading reading = NamesReading::onMiss,
               FolderKeeping keeping = FolderKeeping::atFirstRequest)
      : folder_(std::move(folder)),
        resolution_(resolution),
        devicesInert_(devicesInert),
        kept_(std::move(kept)),
        end_(end),
        reading_(reading),
        keeping_(keeping) {}

  bool keepsAtSecondRequest() const { return keeping_ == FolderKeeping::atSecondRequest; }
  // Nothing when the path names nothing or its kept folder cannot be opened, with errno
  // telling why. `toRead`: the entry is a file opened to be read.
  std::optional<Place> placeOf(std::string_view relative, bool toRead = false) const;
  // The path of the folder that holds the folder `parent`, when `parent` ends in one name below
  // another; empty otherwise.
  static std::string_view aboveOf(std::string_view parent);
  // Whether the folder that holds the folder `parent`, kept as `above` (counted as a request
  // for one of its entries) or let go, shows `parent` missing.
  bool aboveShowsMissing(std::string_view parent,
                         const std::shared_ptr<const KeptFolder>& above) const;
  // The folder at `parent` opened (`openToKeep`) and kept; `askedBefore` when an entry of it was
  // asked about before without it.
  std::shared_ptr<const KeptFolder> keep(const std::string& parent, bool askedBefore) const;
  // The folder at `parent` opened to be kept; nothing, with errno telling why, when it cannot
  // be opened or a kept folder shows it missing.
  std::shared_ptr<const KeptFolder> openToKeep(const std::string& parent) const;
  // A request found an entry of `folder` missing: its names are read, errno is left as it was.
  static void noteMissing(const KeptFolder& folder);
  // `more` are resolve flags beyond the folder's own.
  UniqueFd openAt(const Place& place, int flags, unsigned long long more = 0) const;
  // The entry at `place` opened with `flags` through a path descriptor of it (`reopened`), once
  // that descriptor showed no link and no device, and with `regularOnly` a regular file;
  // `looked`, when given, receives what it showed.
  UniqueFd openLookedAt(const Place& place, int flags, bool regularOnly, FileStatus* looked) const;
  // Whether an open of the entry at `place` that stays on the folder's mount acts on no device.
  bool opensWithoutALook(const Place& place) const;
  std::optional<FileStatus> statusAt(const Place& place) const;

  std::shared_ptr<const UniqueFd> folder_;
  Resolution resolution_;
  bool devicesInert_;                  // confined, on a volume mounted without devices (nodev)
  std::shared_ptr<KeptFolders> kept_;  // null unless the copy keeps folders
  FolderEnd end_;                      // how a listing below the folder ends, for this copy
  NamesReading reading_;               // when this copy's kept folders read their names
  FolderKeeping keeping_;              // when this copy keeps a folder
};

// Opens the folder at `relative` below the folder open as `startFd`, following no link at
// all and never leaving it: for walks that descend by names they have just listed.
UniqueFd openFolderBelow(int startFd, std::string_view relative);

// The text stored in the link `name` in the folder open as `folderFd`; nothing when it is no
// link or cannot be read.
std::optional<std::string> linkTextIn(int folderFd, const std::string& name);

}  // namespace platform

#endif  // TARVIK_PLATFORM_ROOTED_FOLDER_H_
