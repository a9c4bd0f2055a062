#ifndef TARVIK_RIMVALECORE_TEXT_WORD_SAY_H_
#define TARVIK_RIMVALECORE_TEXT_WORD_SAY_H_

// The small steps the members of `Words` are written with. For the sources of Words only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/text/word_catalog.h"

namespace rimvale::words {

inline TextArgument argument(std::string_view text) { return std::string(text); }
inline TextArgument argument(std::int64_t number) { return number; }

// The text of `key` with the arguments put in, in order.
template <class... Arguments>
std::string say(WordKey key, const Arguments&... arguments) {
  return WordCatalog::text(key, {argument(arguments)...});
}

// `one` for a count of exactly 1, else `other` with the count.
inline std::string counted(WordKey one, WordKey other, std::int64_t count) {
  return count == 1 ? say(one) : say(other, count);
}

// The text of an enumeration's case from its keys in case order.
template <class Enum, std::size_t N>
std::string sayCase(const std::array<WordKey, N>& keys, Enum value) {
  return say(keys.at(static_cast<std::size_t>(value)));
}

// A byte count as `crandle::Formatting::bytes` writes it.
std::string bytesText(std::int64_t bytes);
// Names joined as a list that ends in "and", in `crandle::Formatting::locale`; "" for none.
std::string listText(const std::vector<std::string>& names);
// The number of names, as a count argument.
inline std::int64_t countOf(const std::vector<std::string>& names) {
  return static_cast<std::int64_t>(names.size());
}

}  // namespace rimvale::words

#endif  // TARVIK_RIMVALECORE_TEXT_WORD_SAY_H_
