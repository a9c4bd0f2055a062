/*
 * Answers repeated reads of file contents from memory and passes other questions straight to the
 * base. `contents` tries `rememberedRead`, then asks the base, and hands the answer to `remember`,
 * which keeps it if the limits allow. Looking up and storing take the lock separately, so two
 * threads may both miss on one path and both ask the base.
 */
#include "RimvaleCore/files/read_caching_file_system.h"

#include <algorithm>
#include <utility>

namespace rimvale {

ReadCachingFileSystem::ReadCachingFileSystem(std::shared_ptr<const FileSystem> base, Limits limits)
    : base_(std::move(base)), limits_(limits) {}

bool ReadCachingFileSystem::Read::answers(std::size_t wanted) const {
  // A read with limit 100 that gave 40 bytes reached the end and answers a limit of 5000; one that
  // gave exactly 100 does not, since more may follow.
  return !bytes || wanted <= limit || bytes->size() < limit;
}

std::optional<std::optional<base::Bytes>> ReadCachingFileSystem::rememberedRead(
    const ItemPath& path, std::size_t limit) const {
  const base::MutexLock guard(lock_);
  const Kept* found = reads_.find(path);
  if (found == nullptr || !found->read.answers(limit)) return std::nullopt;
  const std::optional<base::Bytes>& bytes = found->read.bytes;
  // The outer optional says whether memory has an answer, the inner one whether the file has
  // contents, so a remembered absence must come back as a filled outer optional.
  if (!bytes) return std::optional<base::Bytes>();
  const auto end = bytes->begin() + static_cast<std::ptrdiff_t>(std::min(limit, bytes->size()));
  return std::optional<base::Bytes>(base::Bytes(bytes->begin(), end));
}

void ReadCachingFileSystem::remember(const ItemPath& path, std::size_t limit,
                                     const std::optional<base::Bytes>& bytes) const {
  const std::size_t size = bytes ? bytes->size() : 0;
  if (size > limits_.largest) return;
  const base::MutexLock guard(lock_);
  const PathText text(path);
  Kept* found = reads_.find(text);
  const std::size_t replaced =
      found != nullptr && found->read.bytes ? found->read.bytes->size() : 0;
  // The bytes being replaced are taken off first: with a total of 100, 90 held and 30 replaced, a
  // new read of 35 fits at 95. When it does not fit, the older read and the count stay as they
  // were.
  if (held_ - replaced + size > limits_.total) return;
  held_ = held_ - replaced + size;
  Read read{.limit = limit, .bytes = bytes};
  if (found != nullptr) {
    found->read = std::move(read);
  } else {
    // The key outlives the caller's path, so it is built on the arena's copy of the text.
    reads_.add(Kept{.path = PathText(arena_.kept(text.string()), text), .read = std::move(read)});
  }
}

std::optional<Node> ReadCachingFileSystem::node(const ItemPath& path) const {
  return base_->node(path);
}

std::vector<Node> ReadCachingFileSystem::children(const ItemPath& path) const {
  return base_->children(path);
}

bool ReadCachingFileSystem::canList(const ItemPath& path) const { return base_->canList(path); }

std::int64_t ReadCachingFileSystem::size(const ItemPath& path) const { return base_->size(path); }

std::optional<base::Bytes> ReadCachingFileSystem::contents(const ItemPath& path,
                                                           std::size_t limit) const {
  if (auto remembered = rememberedRead(path, limit)) return std::move(*remembered);
  // One byte past the read-ahead tells a file exactly that long from a longer one, so the
  // read of its head holds the whole of it.
  const std::size_t asked = std::max(limit, limits_.ahead + 1);
  auto bytes = base_->contents(path, asked);
  // Remembered before the cut below: a shortened answer stored under `asked` would pass for a
  // whole file.
  remember(path, asked, bytes);
  if (bytes && bytes->size() > limit) bytes->resize(limit);
  return bytes;
}

std::optional<ItemPath> ReadCachingFileSystem::linkTarget(const ItemPath& path) const {
  return base_->linkTarget(path);
}

bool ReadCachingFileSystem::isNetwork(const ItemPath& path) const { return base_->isNetwork(path); }

bool ReadCachingFileSystem::readPieces(
    const ItemPath& path, std::size_t limit,
    const std::function<void(std::span<const std::uint8_t>)>& take) const {
  return base_->readPieces(path, limit, take);
}

std::optional<base::Bytes> ReadCachingFileSystem::readRange(const ItemPath& path,
                                                            std::uint64_t offset,
                                                            std::size_t limit) const {
  return base_->readRange(path, offset, limit);
}

}  // namespace rimvale
