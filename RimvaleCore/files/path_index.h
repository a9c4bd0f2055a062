#ifndef TARVIK_RIMVALECORE_FILES_PATH_INDEX_H_
#define TARVIK_RIMVALECORE_FILES_PATH_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"

namespace rimvale {

// Records found by their path (`Record::path`, an ItemPath or a PathText, by the path's
// equality), kept in blocks of many records that never move while the index lives, so that a
// large index is made and let go with few allocations of its own. The index itself is one array
// of small slots (the low half of each record's hash, which also gives its place, and its
// number), open addressed and at most half full, so that looking a path up reads one record at
// most besides the array, and the array of a large picture stays small enough to be read from
// the nearer caches: made for large pictures that are looked into far more often than they
// grow. At most 2^32 - 1 records. Not safe for use from several threads at once.
template <class Record>
class PathIndex {
 public:
  // The record of `path`, or null.
  Record* find(const ItemPath& path) {
    return findBy(static_cast<std::uint32_t>(path.hash()),
                  [&](const auto& kept) { return kept == path; });
  }
  // The record of the path whose text `path` is, or null; no path is made.
  Record* find(const PathText& path) {
    return findBy(static_cast<std::uint32_t>(path.hash()),
                  [&](const auto& kept) { return kept == path; });
  }

  // Keeps a record made of `made` in its place, whose path the index holds no record of, and
  // gives it.
  template <class... Made>
  Record& add(Made&&... made) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    // A block is never filled past what it reserved, so its records never move.
    if (blocks_.empty() || blocks_.back().size() == kBlockRecords)
      blocks_.emplace_back().reserve(kBlockRecords);
    Record& kept = blocks_.back().emplace_back(std::forward<Made>(made)...);
    ++size_;
    place(Slot{.hash = static_cast<std::uint32_t>(kept.path.hash()),
               .number = static_cast<std::uint32_t>(size_)});
    return kept;
  }

  std::size_t size() const { return size_; }

 private:
  // A record's number is its place in the blocks plus one; 0 marks an empty slot.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t number = 0;
  };

  // The record whose path has `hash` and is `wanted`, or null.
  template <class Wanted>
  Record* findBy(std::uint32_t hash, const Wanted& wanted) {
    for (std::size_t at = hash & mask(); slots_[at].number != 0; at = (at + 1) & mask()) {
      if (slots_[at].hash != hash) continue;
      Record& record = recordOf(slots_[at].number);
      if (wanted(record.path)) return &record;
    }
    return nullptr;
  }

  Record& recordOf(std::uint32_t number) {
    const std::size_t at = number - 1;
    return blocks_[at / kBlockRecords][at % kBlockRecords];
  }

  std::size_t mask() const { return slots_.size() - 1; }

  void place(const Slot& slot) {
    std::size_t at = slot.hash & mask();
    while (slots_[at].number != 0) at = (at + 1) & mask();
    slots_[at] = slot;
  }

  // Doubles the array; the records stay where they are.
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.number != 0) place(slot);
  }

  static constexpr std::size_t kBlockRecords = 64;

  std::vector<Slot> slots_ = std::vector<Slot>(16);
  // Moving a block to a larger array of blocks moves no record.
  std::vector<std::vector<Record>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_PATH_INDEX_H_
