#ifndef TARVIK_RIMVALECORE_FILES_MEMORY_FILE_SYSTEM_H_
#define TARVIK_RIMVALECORE_FILES_MEMORY_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/file_error.h"
#include "RimvaleCore/files/file_system.h"
#include "base/bytes.h"
#include "base/date.h"
#include "base/mutex.h"
#include "base/plist.h"

namespace rimvale {

// A tree of files, folders and links in memory, with volumes, folders that refuse listing and
// network areas. It answers the file-system operations as the disk does in everything the rest
// of the system relies on: kinds, ids, dates, owners, modes, devices, link targets, sizes in
// whole 4096-byte blocks and listing order.
//
// A new tree holds no entries at all, not even the root. Making an item makes its missing
// parents as folders dated 30 days back. Dates are reckoned back from `now`, which the owner
// sets while no other thread works on the tree. All other state is guarded by one lock.
class MemoryFileSystem final : public FileSystem {
 public:
  explicit MemoryFileSystem(base::Date now);

  // The owner of items made without one: 501, the id a Mac gives its first account.
  static constexpr std::uint32_t user() { return 501; }

  // Making items. Text paths are standardized; dates are `age` days before `now`. Each
  // replaces whatever entry was at the path, except `folder`, which keeps an existing entry.
  ItemPath file(std::string_view path, std::string_view text, double age = 0,
                std::uint32_t owner = user());
  ItemPath file(const ItemPath& path, const base::Bytes& bytes, double age = 0,
                std::uint32_t owner = user());
  ItemPath folder(std::string_view path, double age = 0, std::uint32_t owner = user());
  // A link whose target text is kept exactly as given.
  ItemPath link(std::string_view path, std::string_view target, double age = 0);
  // A file that declares `bytes` but holds no data.
  ItemPath sized(std::string_view path, std::int64_t bytes, double age = 0);
  // A file holding `dictionary` as an XML property list (empty when it cannot be written).
  void plistFile(std::string_view path, const base::PlistDictionary& dictionary, double age = 0);
  // A new file (new id, both dates `now`) in place of whatever is there; parents are not made.
  void swap(std::string_view path, std::string_view text);

  // Changing the tree.
  // New content for an existing entry: id, created, owner, mode and device stay; modified
  // becomes `now`. No entry, no change.
  void rewrite(std::string_view path, std::string_view text);
  // New permission bits (the low twelve of `mode`) for an existing entry. No entry, no change.
  void setMode(std::string_view path, std::uint16_t mode);
  // Moves the item and everything inside it; nothing on success. Fails before changing
  // anything: `fileNoSuchFile` without a source, `fileWriteFileExists` when the destination is
  // taken.
  std::optional<FileError> move(const ItemPath& source, const ItemPath& destination);
  // Records a volume: the path and everything at or below it take `device`.
  void mountVolume(const ItemPath& path, std::int32_t device);
  void setUnlistable(std::string_view path);
  void markNetwork(const ItemPath& path);

  base::Date now;

  // Reading.
  // The paths of all entries, in ascending order.
  std::vector<ItemPath> allPaths() const;
  // A file's whole content as UTF-8, invalid sequences replaced by U+FFFD.
  std::optional<std::string> text(std::string_view path) const;

  std::optional<Node> node(const ItemPath& path) const override;
  std::vector<Node> children(const ItemPath& path) const override;
  bool canList(const ItemPath& path) const override;
  std::int64_t size(const ItemPath& path) const override;
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override;
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override;
  bool isNetwork(const ItemPath& path) const override;
  // "<size>|<id>|<change>|0", where the change counter moves on every write to the path.
  std::optional<std::string> stamp(const ItemPath& path) const override;

 private:
  struct Entry {
    Node node;
    base::Bytes data;
    std::optional<std::string> target;
    std::uint64_t change = 0;  // moves on every write to the entry
  };

  struct NewItem {
    Node::Kind kind;
    std::int64_t bytes;
    base::Bytes data;
    std::optional<std::string> target;
    std::uint32_t owner;
    std::uint16_t mode;
    base::Date modified;
    base::Date created;
  };

  // The steps below run inside the lock.
  ItemPath make(const ItemPath& path, NewItem item, bool makeParents) TARVIK_REQUIRES(lock_);
  void makeParents(const ItemPath& path) TARVIK_REQUIRES(lock_);
  void store(const ItemPath& path, NewItem item) TARVIK_REQUIRES(lock_);
  std::int32_t deviceFor(const ItemPath& path) const TARVIK_REQUIRES(lock_);
  const Entry* entry(const ItemPath& path) const TARVIK_REQUIRES(lock_);
  std::optional<base::Bytes> contentsLocked(const ItemPath& path, std::size_t limit) const
      TARVIK_REQUIRES(lock_);

  base::Date dated(double age) const;

  mutable base::Mutex lock_;
  std::map<ItemPath, Entry> entries_ TARVIK_GUARDED_BY(lock_);
  std::map<ItemPath, std::set<ItemPath>> kids_ TARVIK_GUARDED_BY(lock_);
  std::set<ItemPath> unlistable_ TARVIK_GUARDED_BY(lock_);
  std::uint64_t nextID_ TARVIK_GUARDED_BY(lock_) = 100;
  std::uint64_t nextChange_ TARVIK_GUARDED_BY(lock_) = 0;
  std::map<ItemPath, std::int32_t> devices_ TARVIK_GUARDED_BY(lock_);
  std::set<ItemPath> network_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_MEMORY_FILE_SYSTEM_H_
