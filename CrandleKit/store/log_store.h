#ifndef TARVIK_CRANDLEKIT_STORE_LOG_STORE_H_
#define TARVIK_CRANDLEKIT_STORE_LOG_STORE_H_

// The process's own log, kept in memory: every message handed to kitLog since the process
// started, with its time, subsystem, category and text, the newest `kCapacity` of them. The
// support report reads its lines from here; nothing else of the system is read. Safe on any
// thread.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/mutex.h"

namespace crandle {

struct LogRecord {
  base::Date time;
  std::string subsystem;
  std::string category;
  std::string text;

  friend bool operator==(const LogRecord&, const LogRecord&) = default;
};

class LogStore {
 public:
  // Entries kept at most; older ones are dropped first, so memory stays bounded however long
  // the process runs.
  static constexpr std::size_t kCapacity = 10000;

  explicit LogStore(std::size_t capacity = kCapacity) : capacity_(capacity) {}

  // The store kitLog writes into; it lives as long as the process.
  static LogStore& process();

  void add(LogRecord record);
  // The entries of `subsystem` (exactly), oldest first.
  std::vector<LogRecord> entries(std::string_view subsystem) const;

 private:
  std::size_t capacity_;
  mutable base::Mutex lock_;
  std::deque<LogRecord> records_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_STORE_LOG_STORE_H_
