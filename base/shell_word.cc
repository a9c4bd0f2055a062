/*
 * Quotes a text for a shell only when it needs it.
 */
#include "base/shell_word.h"

#include <algorithm>

namespace base {

std::string shellWord(std::string_view text, std::string_view plainMarks) {
  const auto plain = [plainMarks](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           plainMarks.find(c) != std::string_view::npos;
  };
  // all_of holds for empty text, so emptiness is tested apart: it must become '' or the word would
  // vanish.
  if (!text.empty() && std::ranges::all_of(text, plain)) return std::string(text);
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace base
