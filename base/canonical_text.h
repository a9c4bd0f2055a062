#ifndef TARVIK_BASE_CANONICAL_TEXT_H_
#define TARVIK_BASE_CANONICAL_TEXT_H_

// Equality and hashing of the texts inside records: two texts are the same when they are
// canonically equivalent (a precomposed "é" equals "e" and a combining acute), and hash alike
// through their composed form.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

bool sameText(std::string_view a, std::string_view b);
inline bool sameText(const std::string& a, const std::string& b) {
  return sameText(std::string_view(a), std::string_view(b));
}
// Both absent, or both present and the same.
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b);
// The same length and the same texts in the same order.
bool sameText(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Mixes a text into `seed` consistently with sameText; an optional text mixes a presence flag
// before its value, a list its length before its texts.
void hashText(std::size_t& seed, std::string_view text);
inline void hashText(std::size_t& seed, const std::string& text) {
  hashText(seed, std::string_view(text));
}
void hashText(std::size_t& seed, const std::optional<std::string>& text);
void hashText(std::size_t& seed, const std::vector<std::string>& texts);

// For unordered containers keyed by texts.
struct CanonicalTextHash {
  std::size_t operator()(std::string_view text) const;
};
struct CanonicalTextEqual {
  bool operator()(std::string_view a, std::string_view b) const { return sameText(a, b); }
};

}  // namespace base

#endif  // TARVIK_BASE_CANONICAL_TEXT_H_
