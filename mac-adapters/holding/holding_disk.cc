/*
 * Carries out file operations on entries of a Mac's disk folder, each named by an open folder and
 * one name in it. Paths come in through openWithoutLinks and placeOf, which make them relative to
 * the disk's folder and hand back open folders; the other operations start from those, so a caller
 * opens first and acts afterwards. A null folder is answered with ENOENT before its descriptor is
 * touched. Failures travel through errno, so the order of calls after a failure matters. The only
 * state kept between calls is the shared disk.
 */
#include "mac-adapters/holding/holding_disk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "base/digest.h"
#include "platform/entry_writes.h"
#include "platform/folder_entries.h"
#include "platform/read_at.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {
namespace {

// The digest reads a file in pieces of this size.
constexpr std::size_t kDigestPiece = 1024 * 1024;

class LiveHoldingDisk final : public HoldingDisk {
 public:
  explicit LiveHoldingDisk(std::shared_ptr<const rimvale::DiskFileSystem> mac)
      : mac_(std::move(mac)) {}

  Folder openWithoutLinks(const rimvale::ItemPath& path, std::optional<mode_t> make) override {
    const auto relative = relativeOf(path);
    if (!relative) return nullptr;
    return folderOf(platform::openFoldersWithoutLinks(mac_->folder(), *relative, make));
  }

  std::optional<Place> placeOf(const rimvale::ItemPath& path, std::optional<mode_t> make) override {
    const auto relative = relativeOf(path);
    if (!relative) return std::nullopt;
    // Only the folders above the entry are made, not the entry: for "a/b/c" the cut falls at the
    // second slash and "a/b" is made, while "c" has no slash and gives an empty parent.
    if (make) {
      const std::size_t cut = relative->rfind('/');
      const std::string parent = cut == std::string::npos ? "" : relative->substr(0, cut);
      if (const int error = platform::makeFoldersIn(mac_->folder(), parent, *make); error != 0) {
        // The error comes back as a value, so it is copied to errno, where the caller looks when
        // it gets nothing.
        errno = error;
        return std::nullopt;
      }
    }
    auto slot = mac_->folder().slot(*relative);
    if (!slot) return std::nullopt;
    return Place{.folder = folderOf(std::move(slot->folder)), .name = std::move(slot->name)};
  }

  Folder openIn(const Folder& in, const std::string& name, std::optional<mode_t> make) override {
    const auto slot = slotOf(Place{.folder = in, .name = name});
    if (!slot) return nullptr;
    if (make) {
      // With `make`, an entry that already exists ends the call with its error; it is not taken
      // over as the new folder.
      if (const int error = platform::makeFolderAt(*slot, *make); error != 0) {
        errno = error;
        return nullptr;
      }
    }
    return folderOf(platform::openFolderAt(*slot));
  }

  std::optional<platform::FileStatus> status(const Place& entry) override {
    // A null folder reads as a missing entry. putBackOne counts on this: when the item's folder is
    // gone it still asks for the status, gets ENOENT and goes on to settleMissing.
    if (!entry.folder) return none(ENOENT);
    return platform::statusAt(entry.folder->get(), entry.name.c_str());
  }

  base::ErrnoCode move(const Place& from, const Place& to) override {
    const auto source = slotOf(from);
    // Returned before the target's slot is looked up, since that could put another error in errno.
    if (!source) return errno;
    const auto target = slotOf(to);
    if (!target) return errno;
    return platform::renameWithoutReplacing(*source, *target);
  }

  std::optional<std::string> digest(const Place& entry,
                                    std::optional<std::uint64_t> inode) override {
    // The inode ties the bytes to the entry the caller saw with status: if another file has taken
    // the name since, no digest comes back.
    const platform::UniqueFd file = openRegular(entry, O_RDONLY | O_NOATIME, inode);
    if (!file) return linkDigest(entry, inode);
    base::Sha256 hash;
    base::Bytes piece(kDigestPiece);
    for (;;) {
      // A read may give less than asked, so only `got` bytes are hashed. A 2.5 MiB file can come
      // as 1 MiB, 1 MiB and 0.5 MiB; only the read that gives 0 ends the loop.
      const ssize_t got = ::read(file.get(), piece.data(), piece.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::nullopt;  // never the digest of a part of the file
      if (got == 0) break;
      hash.update(piece.data(), static_cast<std::size_t>(got));
    }
    return base::hexLower(hash.finish());
  }

  std::map<std::string, base::Bytes> attributes(const Place& entry,
                                                std::optional<std::uint64_t> inode) override {
    const platform::UniqueFd file = openRegular(entry, O_RDONLY | O_NOATIME, inode);
    // The map is also empty when the file could not be opened, so an empty answer does not prove
    // that the file has no attributes.
    return file ? platform::extendedAttributesOf(file.get()) : std::map<std::string, base::Bytes>{};
  }

  base::ErrnoCode setAttribute(const Place& entry, const std::string& name,
                               const base::Bytes& value) override {
    const platform::UniqueFd file = openRegular(entry, O_RDONLY, std::nullopt);
    return file ? platform::setExtendedAttribute(file.get(), name, value) : base::ErrnoCode(errno);
  }

  base::ErrnoCode setMode(const Place& entry, mode_t mode) override {
    const platform::UniqueFd file = openRegular(entry, O_RDONLY, std::nullopt);
    if (file) return platform::setModeOf(file.get(), mode);
    // Saved before status, which may change errno. A link does not open as a regular file, so it
    // arrives here and counts as done; for anything else the error of the open is returned.
    const int error = errno;
    const auto there = status(entry);
    return there && there->isLink() ? 0 : error;
  }

  base::ErrnoCode writeFile(const Place& entry, const std::string& bytes) override {
    const auto slot = slotOf(entry);
    return slot ? platform::writeAtomicallyAt(*slot, bytes) : base::ErrnoCode(errno);
  }

  std::optional<base::Bytes> readFile(const Place& entry, std::size_t limit) override {
    const platform::UniqueFd file = openRegular(entry, O_RDONLY, std::nullopt);
    // The size is taken from the open descriptor, not from the name, so it belongs to the file
    // that is read below.
    const auto facts = file ? platform::statusOf(file.get()) : std::nullopt;
    // A file already past the limit is refused unread; one byte past it tells a file that grew.
    if (!facts || facts->size < 0 || static_cast<std::uint64_t>(facts->size) > limit)
      return std::nullopt;
    // With a limit of 10, 11 bytes are asked for, and 11 coming back means refusal. At the largest
    // size_t, adding one would wrap to 0, so the limit itself is used.
    const std::size_t past = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
    auto bytes = platform::readAt(file.get(), 0, past, static_cast<std::uint64_t>(facts->size));
    if (!bytes || bytes->size() > limit) return std::nullopt;
    return bytes;
  }

  std::optional<std::string> linkText(const Place& entry) override {
    if (!entry.folder) return none(ENOENT);
    return platform::linkTextIn(entry.folder->get(), entry.name);
  }

  std::optional<std::vector<std::string>> names(const Folder& folder) override {
    if (!folder) return none(ENOENT);
    // Opening "." gives a descriptor with its own listing position, so the listing starts at the
    // beginning and the shared folder's position stays as it was.
    const platform::UniqueFd opened(
        ::openat(folder->get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened) return std::nullopt;
    std::vector<std::string> found;
    for (platform::ListedEntry& entry : platform::listFolder(opened.get()))
      found.push_back(std::move(entry.name));
    return found;
  }

  base::ErrnoCode removeFile(const Place& entry) override {
    const auto slot = slotOf(entry);
    return slot ? platform::unlinkAt(*slot) : base::ErrnoCode(errno);
  }

  base::ErrnoCode removeTree(const Place& entry) override {
    const auto slot = slotOf(entry);
    return slot ? platform::removeTreeAt(*slot) : base::ErrnoCode(errno);
  }

 private:
  static std::nullopt_t none(int error) {
    errno = error;
    return std::nullopt;
  }

  // Copies of the Folder share one descriptor. A failed open becomes null, with errno left as the
  // open set it.
  static Folder folderOf(platform::UniqueFd fd) {
    return fd ? std::make_shared<const platform::UniqueFd>(std::move(fd)) : nullptr;
  }

  // The digest of the link (of that inode, when given): nothing for anything else.
  std::optional<std::string> linkDigest(const Place& entry, std::optional<std::uint64_t> inode) {
    const auto there = status(entry);
    if (!there || !there->isLink() || (inode && there->inode != *inode)) return std::nullopt;
    const auto text = linkText(entry);
    if (!text) return std::nullopt;
    base::Sha256 hash;
    // The count of 5 takes in the zero byte, where the string would otherwise end. A link to "a"
    // is hashed as six bytes, so its digest differs from that of a file holding just "a".
    const std::string marked = std::string("link", 5) + *text;
    hash.update(reinterpret_cast<const std::uint8_t*>(marked.data()), marked.size());
    return base::hexLower(hash.finish());
  }

  std::optional<std::string> relativeOf(const rimvale::ItemPath& path) const {
    auto relative = mac_->relativeOf(path);
    // Set here so that the caller does not report an error left by some earlier call.
    if (!relative) errno = ENOENT;
    return relative;
  }

  static std::optional<platform::EntrySlot> slotOf(const Place& entry) {
    if (!entry.folder) return none(ENOENT);
    return platform::slotIn(entry.folder->get(), entry.name);
  }

  static platform::UniqueFd openRegular(const Place& entry, int flags,
                                        std::optional<std::uint64_t> inode) {
    const auto slot = slotOf(entry);
    return slot ? platform::openRegularFileAt(*slot, flags, inode) : platform::UniqueFd();
  }

  std::shared_ptr<const rimvale::DiskFileSystem> mac_;
};

}  // namespace

std::shared_ptr<HoldingDisk> HoldingDisk::live(std::shared_ptr<const rimvale::DiskFileSystem> mac) {
  return std::make_shared<LiveHoldingDisk>(std::move(mac));
}

}  // namespace tarvik
