/*
 * Looks a key up without building a std::string and returns a copy of its text.
 */
#include "CrandleKit/text/memory_text_table.h"

namespace crandle {

std::optional<std::string> MemoryTextTable::entry(std::string_view key) const {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

}  // namespace crandle
