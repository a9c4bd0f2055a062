/*
 * Flattens quoted text into key-value pairs in two passes: `tokens` cuts it into strings and
 * braces, then `parse` pairs neighbouring strings.
 */
#include "RimvaleCore/leftovers/vdf.h"

#include <utility>
#include <variant>
#include <vector>

#include "base/text.h"

namespace rimvale::VDF {
namespace {

struct Open {};
struct Close {};
using Token = std::variant<std::string, Open, Close>;

std::vector<Token> tokens(std::string_view text) {
  std::vector<Token> found;
  bool inString = false;
  std::string buffer;
  for (const std::string_view character : base::graphemes(text)) {
    if (character == "\"") {
      // An empty pair of quotes still yields a string, so it can stand as a value.
      if (inString) found.emplace_back(std::exchange(buffer, {}));
      inString = !inString;
    } else if (inString) {
      buffer.append(character);
    } else if (character == "{") {
      found.emplace_back(Open{});
    } else if (character == "}") {
      found.emplace_back(Close{});
    }
  }
  return found;
}

}  // namespace

std::map<std::string, std::string> parse(std::string_view text) {
  std::vector<Token> found = tokens(text);
  std::map<std::string, std::string> pairs;
  std::size_t at = 0;
  while (at < found.size()) {
    auto* key = std::get_if<std::string>(&found[at]);
    auto* value = at + 1 < found.size() ? std::get_if<std::string>(&found[at + 1]) : nullptr;
    if (key == nullptr || value == nullptr) {
      // Steps by one token, not two: in `"a" { "b" "c" }` the name and the brace are passed
      // singly, so "b" still pairs with "c".
      ++at;
      continue;
    }
    pairs.insert_or_assign(base::lowercased(*key), std::move(*value));
    at += 2;
  }
  return pairs;
}

}  // namespace rimvale::VDF
