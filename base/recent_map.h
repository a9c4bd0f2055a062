#ifndef TARVIK_BASE_RECENT_MAP_H_
#define TARVIK_BASE_RECENT_MAP_H_

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace base {

// A map of at most `limit` entries that, to make room, lets go of the entry used least
// recently: finding or storing an entry makes it the most recent. Every operation takes
// constant time on average. Not safe for use from several threads at once; a cache shared
// between threads holds one under its lock.
template <class Key, class Value, class Hash = std::hash<Key>>
class RecentMap {
 public:
  // `limit` of at least 1.
  explicit RecentMap(std::size_t limit) : limit_(limit < 1 ? 1 : limit) {}
  RecentMap(const RecentMap&) = delete;
  RecentMap& operator=(const RecentMap&) = delete;

  std::size_t limit() const { return limit_; }
  std::size_t size() const { return index_.size(); }
  bool contains(const Key& key) const { return index_.contains(key); }

  // The value stored for `key`, now the most recent; null when there is none. Valid until the
  // entry goes.
  Value* find(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return &found->second->second;
  }

  // Stores `value` for `key` as the most recent entry, in place of what it held; when that
  // makes one entry too many, the least recent goes. The value as stored, valid until it goes.
  Value& store(const Key& key, Value value) {
    if (Value* held = find(key)) {
      *held = std::move(value);
      return *held;
    }
    order_.emplace_front(key, std::move(value));
    index_.emplace(key, order_.begin());
    if (index_.size() > limit_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }

  void erase(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return;
    order_.erase(found->second);
    index_.erase(found);
  }

 private:
  using Order = std::list<std::pair<Key, Value>>;  // the most recent first

  const std::size_t limit_;
  Order order_;
  std::unordered_map<Key, typename Order::iterator, Hash> index_;
};

}  // namespace base

#endif  // TARVIK_BASE_RECENT_MAP_H_
