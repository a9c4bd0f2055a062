#ifndef TARVIK_CRANDLEKIT_TEXT_MEMORY_TEXT_TABLE_H_
#define TARVIK_CRANDLEKIT_TEXT_MEMORY_TEXT_TABLE_H_

// A strings table held in memory, from key to text.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "CrandleKit/text/text_table.h"

namespace crandle {

// The entries it was made with, never changed. Safe on any thread.
class MemoryTextTable final : public TextTable {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;

  explicit MemoryTextTable(Entries entries = {}) : entries_(std::move(entries)) {}

  std::optional<std::string> entry(std::string_view key) const override;

 private:
  Entries entries_;
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_TEXT_MEMORY_TEXT_TABLE_H_
