#ifndef TARVIK_RIMVALECORE_REMOVAL_TRASH_H_
#define TARVIK_RIMVALECORE_REMOVAL_TRASH_H_

// The one road by which removal moves files: into a Trash, and back out of it.
//
// The contract every form keeps (the in-memory one below, the disk forms of the adapters):
//   - `trash` moves the item itself: a link moves as a link and its target is never followed;
//     a folder moves with everything it holds. It lands in a place that was free and never
//     replaces anything. On a disk it is a rename within one volume, so content, mode, owner,
//     dates and extended attributes travel unchanged and a restore gives the item back byte
//     for byte. The returned path names the moved item exactly: it is kept in the removal
//     journal as the place to put the item back from. A failure leaves the item where it was.
//   - `restore` never overwrites: an occupied original fails and the item stays in the Trash.
//   - `hasTrash` changes nothing.
//   - The batch forms give one result per item, in order; one item's failure does not stop the
//     others.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include "RimvaleCore/files/file_error.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/memory_file_system.h"

namespace rimvale {

// Where a trashed item now lies, or why it did not move.
using TrashResult = std::variant<ItemPath, FileFailure>;
// Nothing when the item came back, else why not.
using RestoreResult = std::optional<FileFailure>;

class Trash {
 public:
  // One item to put back: where it lies in the Trash and where it came from.
  struct Return {
    ItemPath trashed;
    ItemPath original;
  };

  virtual ~Trash() = default;

  // Whether the item at `path` can be moved to a Trash now.
  virtual bool hasTrash(const ItemPath& path) const = 0;
  virtual TrashResult trash(const ItemPath& path) = 0;
  virtual RestoreResult restore(const ItemPath& trashed, const ItemPath& original) = 0;

  // By default `trash` of each path in turn.
  virtual std::vector<TrashResult> trashAll(const std::vector<ItemPath>& paths);
  // By default `restore` of each item in turn.
  virtual std::vector<RestoreResult> restoreAll(const std::vector<Return>& items);
};

class TrashNames {
 public:
  TrashNames() = delete;

  // Candidates tried before the search gives up.
  static constexpr int kCandidateLimit = 10000;

  // The first free place for `name` in `folder`: the name itself, then "<stem> 2.<ext>",
  // "<stem> 3.<ext>" and so on (only the last extension is split off; a name without one
  // gets " 2"). Nothing when `exists` holds for all kCandidateLimit candidates, so a test that
  // never answers false cannot hang a removal.
  static std::optional<ItemPath> free(std::string_view name, const ItemPath& folder,
                                      const std::function<bool(const ItemPath&)>& exists);
};

// The reference form of the protocol, over a shared in-memory tree: trashed items go into
// `folder` under a free name; items on the volumes of `noTrashDevices` have no Trash. Each
// look-up and each move takes the tree's own lock.
class MemoryTrash final : public Trash {
 public:
  MemoryTrash(std::shared_ptr<MemoryFileSystem> fs, ItemPath folder,
              std::set<std::int32_t> noTrashDevices = {});

  // An item is there and its volume is not one without a Trash.
  bool hasTrash(const ItemPath& path) const override;
  // Fails with `fileWriteVolumeReadOnly` for an item without a Trash (a missing one included),
  // `fileWriteFileExists` when no free name is found or the name was taken meanwhile.
  TrashResult trash(const ItemPath& path) override;
  // The tree's move: `fileNoSuchFile` without a trashed item, `fileWriteFileExists` when the
  // original is taken.
  RestoreResult restore(const ItemPath& trashed, const ItemPath& original) override;

 private:
  std::shared_ptr<MemoryFileSystem> fs_;
  ItemPath folder_;
  std::set<std::int32_t> noTrashDevices_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_REMOVAL_TRASH_H_
