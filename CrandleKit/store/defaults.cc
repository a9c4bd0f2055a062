/*
 * Keeps defaults in a map from key to a variant of bool, text or 64-bit integer, behind one mutex.
 * The typed getters share read() and the typed setters share write(); values are copied out while
 * the lock is held, so callers never hold a reference into the map.
 */
#include "CrandleKit/store/defaults.h"

namespace crandle {

template <class T>
std::optional<T> MemoryDefaults::read(std::string_view key) const {
  base::MutexLock lock(lock_);
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  // Types are matched, not converted: the text "1" does not read as the integer 1.
  const T* value = std::get_if<T>(&found->second);
  return value ? std::optional<T>(*value) : std::nullopt;
}

void MemoryDefaults::write(std::string_view key, Value value) {
  base::MutexLock lock(lock_);
  values_.insert_or_assign(std::string(key), std::move(value));
}

std::optional<bool> MemoryDefaults::boolean(std::string_view key) const { return read<bool>(key); }
std::optional<std::string> MemoryDefaults::text(std::string_view key) const {
  return read<std::string>(key);
}
std::optional<std::int64_t> MemoryDefaults::integer(std::string_view key) const {
  return read<std::int64_t>(key);
}

// The argument's exact type picks the variant's alternative, which read() later matches on.
void MemoryDefaults::setBoolean(std::string_view key, bool value) { write(key, value); }
void MemoryDefaults::setText(std::string_view key, std::string value) {
  write(key, std::move(value));
}
void MemoryDefaults::setInteger(std::string_view key, std::int64_t value) { write(key, value); }

void MemoryDefaults::remove(std::string_view key) {
  base::MutexLock lock(lock_);
  // The transparent comparator lets find() take the view without building a string; erasing goes
  // by iterator because map::erase takes such a key only from C++23.
  const auto found = values_.find(key);
  if (found != values_.end()) values_.erase(found);
}

bool MemoryDefaults::contains(std::string_view key) const {
  base::MutexLock lock(lock_);
  return values_.find(key) != values_.end();
}

}  // namespace crandle
