#ifndef TARVIK_CRANDLEKIT_TESTING_NOTING_TEXT_TABLE_H_
#define TARVIK_CRANDLEKIT_TESTING_NOTING_TEXT_TABLE_H_

// A strings table for tests that notes every lookup made in it.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "CrandleKit/text/memory_text_table.h"
#include "base/mutex.h"

namespace crandle::testing {

// Answers from the entries it was made with and notes each key asked for. Safe on any thread.
class NotingTextTable final : public TextTable {
 public:
  explicit NotingTextTable(MemoryTextTable::Entries entries = {}) : table_(std::move(entries)) {}

  std::optional<std::string> entry(std::string_view key) const override;

  // How many lookups were made, and the keys they asked for.
  int lookups() const;
  std::set<std::string> asked() const;

 private:
  MemoryTextTable table_;
  mutable base::Mutex lock_;
  mutable int lookups_ TARVIK_GUARDED_BY(lock_) = 0;
  mutable std::set<std::string> asked_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace crandle::testing

#endif  // TARVIK_CRANDLEKIT_TESTING_NOTING_TEXT_TABLE_H_
