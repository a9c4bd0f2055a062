#ifndef TARVIK_TARVIKCORE_TEXT_WORD_LOOKUP_H_
#define TARVIK_TARVIKCORE_TEXT_WORD_LOOKUP_H_

// How the members of `Words` look their texts up: by a key of the word table, checked while
// compiling, with the arguments checked against the English default's placeholders. For the
// sources of Words only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "TarvikCore/text/text_catalog.h"
#include "TarvikCore/text/word_table.h"

namespace tarvik::words {

inline TextArgument argument(std::string_view text) { return std::string(text); }
inline TextArgument argument(std::int64_t number) { return number; }

// Whether `english` has one placeholder for each argument, of its kind ("%lld" for an integer,
// "%@" for a text), in order, and nothing else that starts with "%".
template <class... Arguments>
consteval bool fitsArguments(std::string_view english) {
  constexpr bool isText[] = {!std::is_integral_v<std::remove_cvref_t<Arguments>>..., false};
  std::size_t used = 0;
  for (std::size_t at = english.find('%'); at != std::string_view::npos;
       at = english.find('%', at + 1)) {
    const bool text = english.substr(at).starts_with("%@");
    if (!text && !english.substr(at).starts_with("%lld")) return false;
    if (used == sizeof...(Arguments) || isText[used] != text) return false;
    ++used;
  }
  return used == sizeof...(Arguments);
}

// The text of the key `Name` with the arguments put in, looked up at every call.
template <WordName Name, class... Arguments>
std::string say(const Arguments&... arguments) {
  static constexpr WordKey entry = word(Name.view());
  static_assert(fitsArguments<Arguments...>(entry.english),
                "the arguments do not fit the English default's placeholders");
  return TextCatalog::shared().text(entry.key, entry.english, {argument(arguments)...});
}

// The text of `One` for a count of 1 and of `Other` for any other count, the count first among
// the arguments: where a count meets a noun, the noun agrees with it ("1 file", "2 files").
template <WordName Other, WordName One, class... Arguments>
std::string sayCounted(std::int64_t count, const Arguments&... rest) {
  return count == 1 ? say<One>(count, rest...) : say<Other>(count, rest...);
}

// The fixed text of the key `Name`: looked up once, at the first call from any thread, and kept.
// Members that show the same key share one text.
template <WordName Name>
const std::string& kept() {
  static const std::string text = say<Name>();
  return text;
}

}  // namespace tarvik::words

#endif  // TARVIK_TARVIKCORE_TEXT_WORD_LOOKUP_H_
