/*
 * Finds imports that rule text never uses, with one pass over the characters instead of a full
 * parse. `readRules` steps over comments and quoted texts and gathers the imported names and the
 * words used like modules; `unusedImports` then subtracts one from the other.
 */
#include "TarvikCore/scan/rule_imports.h"

#include <algorithm>
#include <set>

namespace tarvik {
namespace {

bool isIdentifierCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The end of the quoted text that starts at `at` (its closing quote included).
std::size_t quotedEnd(std::string_view text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    // Skips the escaped character, so the inner quote in "a\"b" does not end the text. A newline
    // does end it, which keeps an unclosed quote from swallowing the lines after it.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"' || text[i] == '\n') {
      return i + 1;
    }
  }
  return text.size();
}

// What the rule text imports and what identifiers it uses as modules, read once.
struct Reading {
  std::vector<std::string> imported;
  std::set<std::string, std::less<>> used;
};

Reading readRules(std::string_view text) {
  Reading reading;
  // Spaces and comments leave this set, so a name still counts when a comment stands between it
  // and `import`.
  bool afterImport = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (text.substr(i).starts_with("//")) {
      i = std::min(text.find('\n', i), text.size());
    } else if (text.substr(i).starts_with("/*")) {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (c == '"') {
      const std::size_t end = quotedEnd(text, i);
      // For "pe" with its quotes the length is 4 and the name the 2 characters between. A lone
      // quote at the end of the text has length 1, and subtracting 2 would wrap round.
      if (afterImport && end - i >= 2)
        reading.imported.emplace_back(text.substr(i + 1, end - i - 2));
      afterImport = false;
      i = end;
    } else if (isIdentifierCharacter(c)) {
      std::size_t end = i;
      while (end < text.size() && isIdentifierCharacter(text[end])) ++end;
      const std::string_view word = text.substr(i, end - i);
      afterImport = word == "import";
      // The "." or "[" must follow the word directly; with a space between, the word is not noted
      // as used.
      if (end < text.size() && (text[end] == '.' || text[end] == '[')) reading.used.emplace(word);
      i = end;
    } else {
      ++i;
    }
  }
  return reading;
}

}  // namespace

std::vector<std::string> unusedImports(std::string_view rules) {
  const Reading reading = readRules(rules);
  std::vector<std::string> unused;
  for (const std::string& module : reading.imported)
    if (!reading.used.contains(module) && std::ranges::find(unused, module) == unused.end())
      unused.push_back(module);
  return unused;
}

}  // namespace tarvik
