#ifndef TARVIK_RIMVALECORE_FILES_PATH_INDEX_H_
#define TARVIK_RIMVALECORE_FILES_PATH_INDEX_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "RimvaleCore/files/item_path.h"

namespace rimvale {

// Records found by their path (`Record::path`, an ItemPath, by its equality), each kept in its
// own allocation that never moves while the index lives. The index itself is one array of
// hashes with pointers to the records, open addressed and at most half full, so that looking
// a path up reads one record at most besides the array: made for large pictures that are
// looked into far more often than they grow. Not safe for use from several threads at once.
template <class Record>
class PathIndex {
 public:
  // The record of `path`, or null.
  Record* find(const ItemPath& path) const {
    const std::size_t hash = path.hash();
    for (std::size_t at = hash & mask(); slots_[at].record != nullptr; at = (at + 1) & mask())
      if (slots_[at].hash == hash && slots_[at].record->path == path) return slots_[at].record;
    return nullptr;
  }

  // Keeps `record`, whose path the index holds no record of, and gives it at its place.
  Record& add(std::unique_ptr<Record> record) {
    if (2 * (records_.size() + 1) > slots_.size()) grow();
    Record& kept = *records_.emplace_back(std::move(record));
    place(Slot{.hash = kept.path.hash(), .record = &kept});
    return kept;
  }

  std::size_t size() const { return records_.size(); }

 private:
  struct Slot {
    std::size_t hash = 0;
    Record* record = nullptr;
  };

  std::size_t mask() const { return slots_.size() - 1; }

  void place(const Slot& slot) {
    std::size_t at = slot.hash & mask();
    while (slots_[at].record != nullptr) at = (at + 1) & mask();
    slots_[at] = slot;
  }

  // Doubles the array; the records stay where they are.
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.record != nullptr) place(slot);
  }

  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::vector<std::unique_ptr<Record>> records_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_PATH_INDEX_H_
