#ifndef TARVIK_CRANDLEKIT_TEXT_TEXT_TABLE_H_
#define TARVIK_CRANDLEKIT_TEXT_TEXT_TABLE_H_

// The machinery of the text catalogs: a strings table of one language, the values put into a
// text's format, and the choice between a translation and the English default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace crandle {

// A bundle's strings table in the language picked for the user. Safe on any thread.
class TextTable {
 public:
  virtual ~TextTable() = default;

  // The translated text (a format, for a text with arguments) of `key`; nothing when the table
  // has no entry for it.
  virtual std::optional<std::string> entry(std::string_view key) const = 0;
};

// One value put into a format: a text stands for "%@", an integer for "%lld".
using TextArgument = std::variant<std::string, std::int64_t>;

// Puts the arguments into `format`: "%@" takes the next argument as text, unchanged; "%lld"
// takes it as an integer in plain decimal digits, without grouping; "%N$@" and "%N$lld" take
// the N-th argument (from 1) instead; "%%" is one "%". What an argument holds is never read as
// a placeholder. Nothing when a placeholder has no argument of its kind, or an argument is
// used by no placeholder.
std::optional<std::string> fitFormat(std::string_view format,
                                     const std::vector<TextArgument>& arguments);

// `fitFormat`, except that a placeholder without a fitting argument is left as it stands.
std::string formatText(std::string_view format, const std::vector<TextArgument>& arguments);

// Whether `format` has the placeholders of `model`: of the same kinds, as many, and in the same
// order ("%N$" only where it names the N-th in order). A "%" that starts no placeholder, or
// "%%", counts as a difference.
bool samePlaceholders(std::string_view format, std::string_view model);

// The text of `key`: the table's translation with the arguments put in when it fits them,
// else `english` with the arguments put in. `table` may be null (no translations).
std::string localizedText(const TextTable* table, std::string_view key, std::string_view english,
                          const std::vector<TextArgument>& arguments);

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_TEXT_TEXT_TABLE_H_
