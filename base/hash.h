#ifndef TARVIK_BASE_HASH_H_
#define TARVIK_BASE_HASH_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace base {

// Hashes a text and a view of it alike: with std::equal_to<>, an unordered container keyed by
// owned texts is looked up by a view, without making a text of it.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>()(text);
  }
};

// Mixes the hash of `value` into `seed`; for hashing records field by field, in order.
template <class T, class Hash = std::hash<T>>
void hashCombine(std::size_t& seed, const T& value) {
  seed ^= Hash()(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Mixes whether `value` is there and, if so, its hash into `seed`.
template <class T>
void hashOptional(std::size_t& seed, const std::optional<T>& value) {
  hashCombine(seed, value.has_value());
  if (value) hashCombine(seed, *value);
}

// Mixes the count of `values` and the hash of each, in order, into `seed`.
template <class T>
void hashList(std::size_t& seed, const std::vector<T>& values) {
  hashCombine(seed, values.size());
  for (const auto& value : values) hashCombine(seed, value);
}

// The hash of all `values`, in order.
template <class... T>
std::size_t hashAll(const T&... values) {
  std::size_t seed = 0;
  (hashCombine(seed, values), ...);
  return seed;
}

}  // namespace base

#endif  // TARVIK_BASE_HASH_H_
