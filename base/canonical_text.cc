/*
 * Compares texts by canonical equivalence and hashes them by their NFC form, so equal texts get
 * equal hashes; the optional and list overloads build on the single-text one.
 */
#include "base/canonical_text.h"

#include <algorithm>

#include "base/hash.h"
#include "base/text.h"

namespace base {

// Identical bytes settle the answer before the costlier canonical comparison.
bool sameText(std::string_view a, std::string_view b) { return a == b || canonicallyEqual(a, b); }

bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return sameText(*a, *b);
}

bool sameText(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::ranges::equal(
      a, b, [](const std::string& x, const std::string& y) { return sameText(x, y); });
}

void hashText(std::size_t& seed, std::string_view text) { hashCombine(seed, nfc(text)); }

void hashText(std::size_t& seed, const std::optional<std::string>& text) {
  hashCombine(seed, text.has_value());
  if (text) hashText(seed, *text);
}

void hashText(std::size_t& seed, const std::vector<std::string>& texts) {
  // Without the length, {"a", "b"} then {} would mix the same texts as {"a"} then {"b"}.
  hashCombine(seed, texts.size());
  for (const auto& text : texts) hashText(seed, text);
}

std::size_t CanonicalTextHash::operator()(std::string_view text) const {
  return std::hash<std::string>()(nfc(text));
}

}  // namespace base
