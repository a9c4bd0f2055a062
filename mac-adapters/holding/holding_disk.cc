#include "mac-adapters/holding/holding_disk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/digest.h"
#include "platform/entry_writes.h"
#include "platform/folder_entries.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {
namespace {

// The digest reads a file in pieces of this size.
constexpr std::size_t kDigestPiece = 1024 * 1024;

class LiveHoldingDisk final : public HoldingDisk {
 public:
  explicit LiveHoldingDisk(std::shared_ptr<const rimvale::DiskFileSystem> mac)
      : mac_(std::move(mac)) {}

  std::optional<platform::FileStatus> status(const rimvale::ItemPath& path) override {
    const auto relative = relativeOf(path);
    return relative ? mac_->folder().status(*relative) : std::nullopt;
  }

  base::ErrnoCode makeFolder(const rimvale::ItemPath& path, mode_t mode, bool parents) override {
    if (parents) {
      const auto existing = status(path);
      if (existing) return existing->isFolder() ? 0 : ENOTDIR;
    }
    const auto place = slotOf(path);
    if (!place) {
      if (!parents || errno != ENOENT || path.isRoot()) return errno;
      if (const int error = makeFolder(path.parent(), mode, true); error != 0) return error;
      return makeFolder(path, mode, true);
    }
    const int error = platform::makeFolderAt(*place, mode);
    if (error != EEXIST || !parents) return error;
    const auto made = status(path);  // made by someone else meanwhile
    return made && made->isFolder() ? 0 : ENOTDIR;
  }

  base::ErrnoCode move(const rimvale::ItemPath& from, const rimvale::ItemPath& to) override {
    const auto source = slotOf(from);
    if (!source) return errno;
    const auto target = slotOf(to);
    if (!target) return errno;
    return platform::renameWithoutReplacing(*source, *target);
  }

  std::optional<std::string> digest(const rimvale::ItemPath& path,
                                    std::optional<std::uint64_t> inode) override {
    const platform::UniqueFd file = openRegular(path, O_RDONLY | O_NOATIME, inode);
    if (!file) return linkDigest(path, inode);
    base::Sha256 hash;
    base::Bytes piece(kDigestPiece);
    for (;;) {
      const ssize_t got = ::read(file.get(), piece.data(), piece.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::nullopt;  // never the digest of a part of the file
      if (got == 0) break;
      hash.update(piece.data(), static_cast<std::size_t>(got));
    }
    return base::hexLower(hash.finish());
  }

  std::map<std::string, base::Bytes> attributes(const rimvale::ItemPath& path,
                                                std::optional<std::uint64_t> inode) override {
    const platform::UniqueFd file = openRegular(path, O_RDONLY | O_NOATIME, inode);
    return file ? platform::extendedAttributesOf(file.get()) : std::map<std::string, base::Bytes>{};
  }

  base::ErrnoCode setAttribute(const rimvale::ItemPath& path, const std::string& name,
                               const base::Bytes& value) override {
    const platform::UniqueFd file = openRegular(path, O_RDONLY, std::nullopt);
    return file ? platform::setExtendedAttribute(file.get(), name, value) : base::ErrnoCode(errno);
  }

  base::ErrnoCode setMode(const rimvale::ItemPath& path, mode_t mode) override {
    const platform::UniqueFd file = openRegular(path, O_RDONLY, std::nullopt);
    if (file) return platform::setModeOf(file.get(), mode);
    const int error = errno;
    const auto entry = status(path);
    return entry && entry->isLink() ? 0 : error;
  }

  base::ErrnoCode writeFile(const rimvale::ItemPath& path, const std::string& bytes) override {
    const auto place = slotOf(path);
    return place ? platform::writeAtomicallyAt(*place, bytes) : base::ErrnoCode(errno);
  }

  std::optional<base::Bytes> readFile(const rimvale::ItemPath& path, std::size_t limit) override {
    const auto relative = relativeOf(path);
    return relative ? mac_->folder().readFile(*relative, limit) : std::nullopt;
  }

  std::optional<std::vector<std::string>> names(const rimvale::ItemPath& folder) override {
    const auto relative = relativeOf(folder);
    if (!relative) return std::nullopt;
    const platform::UniqueFd opened = mac_->folder().openFolder(*relative);
    if (!opened) return std::nullopt;
    std::vector<std::string> found;
    for (platform::ListedEntry& entry : platform::listFolder(opened.get()))
      found.push_back(std::move(entry.name));
    return found;
  }

  base::ErrnoCode removeFile(const rimvale::ItemPath& path) override {
    const auto place = slotOf(path);
    return place ? platform::unlinkAt(*place) : base::ErrnoCode(errno);
  }

  base::ErrnoCode removeTree(const rimvale::ItemPath& path) override {
    const auto place = slotOf(path);
    return place ? platform::removeTreeAt(*place) : base::ErrnoCode(errno);
  }

 private:
  // The digest of the link at `path` (of that inode, when given): nothing for anything else.
  std::optional<std::string> linkDigest(const rimvale::ItemPath& path,
                                        std::optional<std::uint64_t> inode) {
    const auto entry = status(path);
    const auto relative = relativeOf(path);
    if (!entry || !entry->isLink() || (inode && entry->inode != *inode) || !relative)
      return std::nullopt;
    const auto text = mac_->folder().linkText(*relative);
    if (!text) return std::nullopt;
    base::Sha256 hash;
    const std::string marked = std::string("link", 5) + *text;
    hash.update(reinterpret_cast<const std::uint8_t*>(marked.data()), marked.size());
    return base::hexLower(hash.finish());
  }

  std::optional<std::string> relativeOf(const rimvale::ItemPath& path) const {
    auto relative = mac_->relativeOf(path);
    if (!relative) errno = ENOENT;
    return relative;
  }

  std::optional<platform::EntrySlot> slotOf(const rimvale::ItemPath& path) const {
    const auto relative = relativeOf(path);
    return relative ? mac_->folder().slot(*relative) : std::nullopt;
  }

  platform::UniqueFd openRegular(const rimvale::ItemPath& path, int flags,
                                 std::optional<std::uint64_t> inode) const {
    const auto place = slotOf(path);
    return place ? platform::openRegularFileAt(*place, flags, inode) : platform::UniqueFd();
  }

  std::shared_ptr<const rimvale::DiskFileSystem> mac_;
};

}  // namespace

std::shared_ptr<HoldingDisk> HoldingDisk::live(std::shared_ptr<const rimvale::DiskFileSystem> mac) {
  return std::make_shared<LiveHoldingDisk>(std::move(mac));
}

}  // namespace tarvik
