#ifndef TARVIK_BASE_TEXT_TABLE_H_
#define TARVIK_BASE_TEXT_TABLE_H_

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

// A map from texts to values, laid out for many lookups among many keys: the keys' texts in
// one buffer and the values in one array, both in the order the keys were added, and an index
// of slots that hold positions into them (open addressing, a slot per two keys at least).
// Lookups made in about the order of adding read that memory in order: a lookup first tries the
// keys added just before and after the one found last, and only then its slot, the one
// scattered access, where a map of one allocation per key makes several. Keys are never removed; at
// most 2^32 - 1 are held. Lookups may be made from several threads at once; a change, never
// alongside another use.
template <class Value>
class TextTable {
 public:
  std::size_t size() const { return entries_.size(); }

  // The value held for `key`; null when there is none. Valid until the next `add`.
  const Value* find(std::string_view key) const {
    // Only a guess: lookups at once may each replace it.
    const std::size_t last = last_.load(std::memory_order_relaxed);
    std::size_t index = nearby(key, last);
    if (index == kNone) {
      const std::uint64_t slot = slots_[slotOf(key, hashOf(key))];
      if (slot == 0) return nullptr;
      index = indexOf(slot);
    }
    last_.store(index, std::memory_order_relaxed);
    return &entries_[index].value;
  }
  Value* find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

  // Adds `key`, which the table does not hold.
  void add(std::string_view key, Value value) {
    if (2 * (entries_.size() + 1) > slots_.size()) grow();
    const std::size_t hash = hashOf(key);
    slots_[slotOf(key, hash)] = slotFor(hash, entries_.size());
    entries_.push_back(Entry{.at = text_.size(), .length = key.size(), .value = std::move(value)});
    text_.append(key);
  }

  // Calls `visit(key, value)` for every key, in the order they were added.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (const Entry& entry : entries_) visit(keyOf(entry), entry.value);
  }

 private:
  struct Entry {
    std::size_t at;  // where the key's text begins in `text_`
    std::size_t length;
    Value value;
  };

  static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>()(key); }
  // A slot holds the upper half of its key's hash above the key's index plus one; 0 is empty.
  static std::uint64_t slotFor(std::size_t hash, std::size_t index) {
    return (static_cast<std::uint64_t>(hash) & kTagBits) | (index + 1);
  }
  static std::size_t indexOf(std::uint64_t slot) { return (slot & ~kTagBits) - 1; }

  // The index of `key` among the few keys added around index `last`; kNone when it is not one.
  // Keys stored by workers that finish in turns come back a few places apart.
  std::size_t nearby(std::string_view key, std::size_t last) const {
    const std::size_t end = std::min(entries_.size(), last + kAfter + 1);
    for (std::size_t index = last > kBefore ? last - kBefore : 0; index < end; ++index)
      if (keyOf(entries_[index]) == key) return index;
    return kNone;
  }

  std::string_view keyOf(const Entry& entry) const {
    return std::string_view(text_).substr(entry.at, entry.length);
  }

  // The slot that holds `key`, else the empty slot where it would go.
  std::size_t slotOf(std::string_view key, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = static_cast<std::uint64_t>(hash) & kTagBits;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0 || ((slot & kTagBits) == tag && keyOf(entries_[indexOf(slot)]) == key))
        return at;
    }
  }

  void grow() {
    slots_.assign(2 * slots_.size(), 0);
    for (std::size_t index = 0; index < entries_.size(); ++index) {
      const std::string_view key = keyOf(entries_[index]);
      const std::size_t hash = hashOf(key);
      slots_[slotOf(key, hash)] = slotFor(hash, index);
    }
  }

  static constexpr std::uint64_t kTagBits = 0xFFFF'FFFF'0000'0000ULL;
  // How far before and after the key found last a lookup looks first.
  static constexpr std::size_t kBefore = 2;
  static constexpr std::size_t kAfter = 3;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::string text_;
  std::vector<Entry> entries_;
  std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(16, 0);
  mutable std::atomic<std::size_t> last_ = 0;  // the index of the key found last
};

}  // namespace base

#endif  // TARVIK_BASE_TEXT_TABLE_H_
