/*
 * Makes a text fit for a single output line by repairing its UTF-8 first and then escaping control
 * characters byte by byte.
 */
#include "base/one_line.h"

#include <cstdio>

#include "base/utf8.h"

namespace base {

std::string oneLine(std::string_view text) {
  const std::string repaired = repairUtf8(text);
  std::string shown;
  shown.reserve(repaired.size());
  for (const char c : repaired) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

}  // namespace base
