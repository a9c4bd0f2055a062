/*
 * Notes each lookup under a lock, then answers it from the table outside that lock; the readers
 * take the same lock and hand out copies.
 */
#include "CrandleKit/testing/noting_text_table.h"

namespace crandle::testing {

std::optional<std::string> NotingTextTable::entry(std::string_view key) const {
  {
    const base::MutexLock guard(lock_);
    ++lookups_;
    // A repeated key is kept once, so this set can be smaller than the count.
    asked_.emplace(key);
  }
  return table_.entry(key);
}

int NotingTextTable::lookups() const {
  const base::MutexLock guard(lock_);
  return lookups_;
}

std::set<std::string> NotingTextTable::asked() const {
  const base::MutexLock guard(lock_);
  return asked_;
}

}  // namespace crandle::testing
