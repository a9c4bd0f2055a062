#ifndef TARVIK_RIMVALECORE_FILES_READ_CACHING_FILE_SYSTEM_H_
#define TARVIK_RIMVALECORE_FILES_READ_CACHING_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/path_index.h"
#include "RimvaleCore/files/text_arena.h"
#include "base/mutex.h"

namespace rimvale {

// A file system that remembers, for as long as it lives, the contents another one (the base)
// gave, so that a pass which reads a file several times (its first bytes, then the whole)
// reaches the base about once per file. Stacked on a CachedFileSystem it shows one frozen
// picture of a tree, made for one pass over it.
//
// A read is answered from memory when an earlier read of the path had a limit at least as
// large, or gave fewer bytes than its limit (the whole file); otherwise the base is asked and
// its answer replaces the remembered one. A read of at most `ahead` bytes asks the base for one
// byte more than `ahead`, so that reading a file's first bytes and then the rest of a small
// file (one exactly `ahead` long included) costs one read. Absent contents are remembered as
// absent. Reads that give more than `largest` bytes, and any read once `total` bytes are held,
// are passed on without being remembered, so large files (programs read for rules) never pile
// up in memory. `node`, `children`, `listing`, `misnamed`, `exists`, `canList`, `size`,
// `linkTarget`, `isNetwork`, `openedWithoutLinks`, `readPieces` and `readRange` go to the base
// on every call.
//
// Safe to use from any number of threads; no lock is held while the base is asked.
class ReadCachingFileSystem final : public FileSystem {
 public:
  struct Limits {
    std::size_t ahead = 16 << 10;   // bytes read ahead at least
    std::size_t largest = 1 << 20;  // bytes of the largest read remembered
    std::size_t total = 64 << 20;   // bytes held at most
  };

  explicit ReadCachingFileSystem(std::shared_ptr<const FileSystem> base)
      : ReadCachingFileSystem(std::move(base), Limits()) {}
  ReadCachingFileSystem(std::shared_ptr<const FileSystem> base, Limits limits);

  std::optional<Node> node(const ItemPath& path) const override;
  std::vector<Node> children(const ItemPath& path) const override;
  std::vector<ListedItem> misnamed(const ItemPath& path) const override {
    return base_->misnamed(path);
  }
  std::vector<ListedItem> listing(const ItemPath& path) const override {
    return base_->listing(path);
  }
  bool exists(const ItemPath& path) const override { return base_->exists(path); }
  bool canList(const ItemPath& path) const override;
  std::int64_t size(const ItemPath& path) const override;
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override;
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override;
  // Never cached: the stamp is how callers tell that an entry changed.
  std::optional<std::string> stamp(const ItemPath& path) const override {
    return base_->stamp(path);
  }
  bool isNetwork(const ItemPath& path) const override;
  bool openedWithoutLinks(const ItemPath& folder,
                          const std::vector<std::string>& place) const override {
    return base_->openedWithoutLinks(folder, place);
  }
  bool readPieces(const ItemPath& path, std::size_t limit,
                  const std::function<void(std::span<const std::uint8_t>)>& take) const override;
  std::optional<base::Bytes> readRange(const ItemPath& path, std::uint64_t offset,
                                       std::size_t limit) const override;

 private:
  struct Read {
    std::size_t limit;
    std::optional<base::Bytes> bytes;

    // Whether this read holds the answer to a read with `wanted` as its limit.
    bool answers(std::size_t wanted) const;
  };
  // The read remembered for one path, whose text is kept in the arena.
  struct Kept {
    PathText path;
    Read read;
  };

  // The remembered answer to a read of `path` with `limit`, if there is one.
  std::optional<std::optional<base::Bytes>> rememberedRead(const ItemPath& path,
                                                           std::size_t limit) const;
  void remember(const ItemPath& path, std::size_t limit,
                const std::optional<base::Bytes>& bytes) const;

  const std::shared_ptr<const FileSystem> base_;
  const Limits limits_;
  mutable base::Mutex lock_;
  // Made before the reads and let go of after them.
  mutable TextArena arena_ TARVIK_GUARDED_BY(lock_);
  mutable PathIndex<Kept> reads_ TARVIK_GUARDED_BY(lock_);
  mutable std::size_t held_ TARVIK_GUARDED_BY(lock_) = 0;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_READ_CACHING_FILE_SYSTEM_H_
