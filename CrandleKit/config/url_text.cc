/*
 * Tests the form of a URL reference with one pass over the characters, then a count of "#" and a
 * look at the scheme; nothing is decoded.
 */
#include "CrandleKit/config/url_text.h"

#include <algorithm>

namespace crandle {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "%" is left out on purpose, since isURLText accepts it only as part of a full escape.
bool isURLCharacter(char c) {
  constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
  return isLetter(c) || isDigit(c) || kMarks.find(c) != std::string_view::npos;
}

bool isScheme(std::string_view text) {
  if (text.empty() || !isLetter(text.front())) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return isLetter(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

bool isURLText(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // The length test guards the two reads after it: in "%4", i + 2 is 2 and equals the size, so
      // the text fails.
      if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
        return false;
      }
      i += 2;
    } else if (!isURLCharacter(text[i])) {
      return false;
    }
  }
  if (std::count(text.begin(), text.end(), '#') > 1) return false;
  const std::size_t colon = text.find(':');
  const std::size_t delimiter = text.find_first_of("/?#");
  // Without a delimiter, find_first_of gives npos, the largest value, so the colon in "mailto:x"
  // still counts as ending a scheme. In "a/b:c" the slash comes first and the colon is plain path
  // text.
  if (colon != std::string_view::npos && colon < delimiter) return isScheme(text.substr(0, colon));
  return true;
}

}  // namespace crandle
