/*
 * Makes control and direction characters visible by scanning UTF-8 bytes from left to right.
 * `shownText` asks `hiddenAt` at each position, and either copies one byte or writes the escape
 * and skips the whole hidden character.
 */
#include "Tarvik/screens/logic/shown_text.h"

#include <cstdio>

namespace tarvik::screens {
namespace {

// The code point of the character that `text` starts with at `at` when it is one of those
// escaped, with its length in bytes; {0, 0} otherwise.
struct Hidden {
  char32_t scalar = 0;
  std::size_t length = 0;
};

Hidden hiddenAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t offset) {
    // Past the end this gives 0, so a sequence cut off at the end matches nothing and is copied as
    // it is.
    return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0u;
  };
  const unsigned first = byte(0);
  if (first < 0x20 || first == 0x7F) return {first, 1};
  // For these two-byte characters the second byte equals the code point: C2 85 is U+0085.
  if (first == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) return {byte(1), 2};
  if (first == 0xD8 && byte(1) == 0x9C) return {0x061C, 2};
  if (first == 0xE2 && byte(1) == 0x80) {
    const unsigned third = byte(2);
    // The third byte's offset from 0x80 is added to 0x2000: E2 80 AE gives 0x2000 + 0x2E = U+202E.
    if (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE))
      return {0x2000 + (third - 0x80), 3};
  }
  if (first == 0xE2 && byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9)
    return {0x2040 + (byte(2) - 0x80), 3};
  return {};
}

std::string escaped(char32_t scalar) {
  switch (scalar) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    default:
      break;
  }
  // Room for six characters and the terminator; the largest code point passed here is U+2069, four
  // digits.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(scalar));
  return buffer;
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Hidden hidden = hiddenAt(text, at);
    if (hidden.length == 0) {
      // Copying byte by byte keeps longer characters whole, because their later bytes (0x80 to
      // 0xBF) never equal a first byte tested in `hiddenAt`.
      out += text[at++];
      continue;
    }
    out += escaped(hidden.scalar);
    at += hidden.length;
  }
  return out;
}

}  // namespace tarvik::screens
