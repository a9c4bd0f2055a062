#include "mac-adapters/scan/disk_reader.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "base/utf8.h"
#include "platform/device_failures.h"
#include "platform/file_mapping.h"
#include "platform/file_status.h"
#include "platform/read_at.h"
#include "platform/volume_identity.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// The most of a mount point that goes into a volume's text.
constexpr std::size_t kMountPointLimit = 1024;

std::size_t countOf(std::int64_t count) {
  return static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
}

std::uint64_t sizeOf(const platform::FileStatus& status) {
  return static_cast<std::uint64_t>(std::max<std::int64_t>(status.size, 0));
}

// Where the last `count` bytes of a file of `size` bytes start.
std::uint64_t tailStart(std::uint64_t size, std::int64_t count) {
  const std::size_t wanted = countOf(count);
  return size > wanted ? size - wanted : 0;
}

// At most `count` bytes of the open file from `offset` on, as its size stood when it was opened.
std::optional<FileView> viewOf(const platform::UniqueFd& file, std::uint64_t size,
                               std::uint64_t offset, std::int64_t count) {
  const std::uint64_t left = size > offset ? size - offset : 0;
  const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(left, countOf(count)));
  std::optional<platform::FileMapping> mapping =
      platform::FileMapping::map(file.get(), offset, length);
  if (!mapping) return std::nullopt;
  const std::span<const std::uint8_t> bytes = mapping->bytes();
  return FileView(bytes, std::make_shared<const platform::FileMapping>(std::move(*mapping)));
}

}  // namespace

platform::UniqueFd DiskReader::openFile(const ItemPath& path, platform::FileStatus& opened) const {
  const auto relative = disk_->relativeOf(path);
  return relative ? disk_->folder().openRegularFile(*relative, &opened) : platform::UniqueFd();
}

std::optional<base::Bytes> DiskReader::head(const ItemPath& path, std::int64_t count) const {
  base::Bytes bytes;
  if (!headInto(path, count, bytes)) return std::nullopt;
  return bytes;
}

std::optional<base::Bytes> DiskReader::tail(const ItemPath& path, std::int64_t count) const {
  base::Bytes bytes;
  if (!tailInto(path, count, bytes)) return std::nullopt;
  return bytes;
}

bool DiskReader::headInto(const ItemPath& path, std::int64_t count, base::Bytes& bytes) const {
  platform::FileStatus opened;
  const platform::UniqueFd file = openFile(path, opened);
  // Sized from the status, a file that kept its size is read into one buffer with one call.
  return file && platform::readAtInto(file.get(), 0, countOf(count), sizeOf(opened), bytes);
}

bool DiskReader::tailInto(const ItemPath& path, std::int64_t count, base::Bytes& bytes) const {
  platform::FileStatus opened;
  const platform::UniqueFd file = openFile(path, opened);
  if (!file) return false;
  const std::uint64_t size = sizeOf(opened);
  return platform::readAtInto(file.get(), tailStart(size, count), countOf(count), size, bytes);
}

std::optional<FileView> DiskReader::mapHead(const ItemPath& path, std::int64_t count) const {
  platform::FileStatus opened;
  const platform::UniqueFd file = openFile(path, opened);
  if (!file) return std::nullopt;
  return viewOf(file, sizeOf(opened), 0, count);
}

std::optional<FileView> DiskReader::mapTail(const ItemPath& path, std::int64_t count) const {
  platform::FileStatus opened;
  const platform::UniqueFd file = openFile(path, opened);
  if (!file) return std::nullopt;
  const std::uint64_t size = sizeOf(opened);
  return viewOf(file, size, tailStart(size, count), count);
}

// Both ways go through a node's date, so a stamp from a walk equals one asked later.
std::optional<double> DiskReader::stamp(const ItemPath& path) const {
  const std::optional<rimvale::Node> node = disk_->node(path);
  if (!node || !node->statusChanged) return std::nullopt;
  return node->statusChanged->unixSeconds();
}

std::optional<double> DiskReader::stampOf(const rimvale::Node& seen) const {
  if (!seen.statusChanged) return stamp(seen.path);
  return seen.statusChanged->unixSeconds();
}

std::optional<std::string> DiskReader::volume(const ItemPath& path) const {
  const auto relative = disk_->relativeOf(path);
  if (!relative) return std::nullopt;
  const platform::UniqueFd entry = disk_->folder().openEntry(*relative, O_PATH);
  const auto identity = entry ? platform::volumeIdentityOf(entry.get(), *mounts_) : std::nullopt;
  if (!identity) return std::nullopt;
  const std::string mountPoint =
      base::repairUtf8(std::string_view(identity->mountPoint).substr(0, kMountPointLimit));
  return mountPoint + "|" + std::to_string(identity->first) + "|" +
         std::to_string(identity->second);
}

std::optional<ItemPath> DiskReader::real(const ItemPath& path) const {
  const auto relative = disk_->relativeOf(path);
  const auto resolved = relative ? disk_->folder().resolved(*relative) : std::nullopt;
  if (!resolved) return std::nullopt;
  return disk_->pathOf(base::repairUtf8(*resolved));
}

bool DiskReader::couldNotOpen(const ItemPath& folder) const {
  const auto relative = disk_->relativeOf(folder);
  if (!relative) return false;
  errno = 0;
  if (disk_->folder().openFolder(*relative)) return false;
  const int error = errno;
  // Refused to this account, or a disk that is gone or failing; a missing entry, one that is
  // no folder (now) or a link is simply not there to list.
  return error == EACCES || error == EPERM || error == ENXIO || platform::isDeviceFailure(error);
}

}  // namespace tarvik
