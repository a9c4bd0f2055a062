#ifndef TARVIK_TARVIKCORE_SCAN_WALK_CACHE_H_
#define TARVIK_TARVIKCORE_SCAN_WALK_CACHE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "base/mutex.h"

namespace tarvik {

// The folder listings of the last completed walk, with the change-journal mark taken just
// before it began, so that the next walk lists only the folders the journal reports as
// changed. One instance is shared by every scan; it lives in memory only.
//
// Each of the three steps a walk takes with it (copy, replace, clear) holds the cache's lock
// only for that step, never while a folder is listed or the journal is asked. Copies share the
// listings they were given, which never change afterwards.
class WalkCache final {
 public:
  // A subfolder that the walk descends into, with its file id when it was listed.
  struct Subfolder {
    rimvale::ItemPath path;
    std::uint64_t id;

    friend bool operator==(const Subfolder&, const Subfolder&) = default;
  };

  // One folder's listing as the walk made it.
  struct Folder {
    std::uint64_t id;                  // the folder's file id when it was listed
    std::vector<rimvale::Node> files;  // the files the walk chose for reading
    std::int64_t count;                // the entries of kind file (links and folders not counted)
    std::vector<Subfolder> folders;    // the subfolders on the walk's device
    std::int64_t archives;             // the files the walk counts as archives

    friend bool operator==(const Folder&, const Folder&) = default;
  };

  using Listings = std::unordered_map<rimvale::ItemPath, Folder>;

  // What the cache held at one moment. `folders` is never null; without a mark the listings
  // must not be used.
  struct Contents {
    std::shared_ptr<const Listings> folders;
    std::optional<std::uint64_t> mark;
  };

  // Empty, without a mark; one walk stores at most `limit` listings.
  explicit WalkCache(std::int64_t limit);
  WalkCache(const WalkCache&) = delete;
  WalkCache& operator=(const WalkCache&) = delete;

  std::int64_t limit() const { return limit_; }

  // The listings and the mark as they are now.
  Contents copy() const;
  // Puts the listings and the mark of a completed walk in place of the old ones, which are
  // dropped whole.
  void replace(Listings folders, std::optional<std::uint64_t> mark);
  // No listings and no mark, so that the next walk lists everything.
  void clear();

 private:
  mutable base::Mutex lock_;
  std::shared_ptr<const Listings> folders_ TARVIK_GUARDED_BY(lock_);
  std::optional<std::uint64_t> mark_ TARVIK_GUARDED_BY(lock_);
  const std::int64_t limit_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_WALK_CACHE_H_
