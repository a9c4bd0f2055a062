/*
 * A bounded queue of log records behind a mutex: add() drops the oldest once the capacity is
 * reached, and entries() returns copies.
 */
#include "CrandleKit/store/log_store.h"

namespace crandle {

LogStore& LogStore::process() {
  static LogStore* store = new LogStore;  // never destroyed: logging may run during exit
  return *store;
}

void LogStore::add(LogRecord record) {
  // Without this, a capacity of 0 would pop from an empty deque below.
  if (capacity_ == 0) return;
  const base::MutexLock guard(lock_);
  if (records_.size() == capacity_) records_.pop_front();
  records_.push_back(std::move(record));
}

std::vector<LogRecord> LogStore::entries(std::string_view subsystem) const {
  const base::MutexLock guard(lock_);
  std::vector<LogRecord> found;
  for (const LogRecord& record : records_)
    if (record.subsystem == subsystem) found.push_back(record);
  return found;
}

}  // namespace crandle
