#ifndef TARVIK_TARVIKCORE_LOG_LOG_ENTRY_H_
#define TARVIK_TARVIKCORE_LOG_LOG_ENTRY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/date.h"
#include "base/enum_table.h"
#include "base/json.h"
#include "base/uuid.h"

namespace tarvik {

// One line of the activity log. The log is kept newest first in "log.json" of the data folder,
// one JSON array of at most kLogLimit entries, rewritten whole after every addition.
struct LogEntry {
  // What happened; `title` and `count` per kind as the application fills them.
  enum class Kind {
    scanned,           // a scan finished: the plan's title, the files checked
    held,              // a file was held: its title, 1
    putBack,           // a held file went back: its title, 1
    deleted,           // a held file was deleted for good: its title, 1
    ignored,           // the user ignored an item: its title, 1
    rulesUpdated,      // a new rule pack was installed: the line on the rules in use, 1
    startupAdded,      // a look found a new startup item: its name, 1
    startupChanged,    // a startup item now runs something else: its name, 1
    startupRemoved,    // a startup item is gone: its name, 1
    downloadMatched,   // a new file in a watched folder matched a rule: its name, 1
    watchSkipped,      // more new files than the downloads check takes: empty, how many
    trusted,           // the user trusted an item: its name, 1
    stoppedTrusting,   // an item stopped being trusted: its name, 1
    trustChanged,      // a trusted file changed: its name, the startup items that run it
    movedOver,         // an ignored item moved over to the trusted list: its name, 1
    trustSetAside,     // the trusted list was changed outside and set aside: empty, 1
    startupRewritten,  // a startup item's file changed since the last look: its name, 1
  };

  base::UUID id;       // a fresh random UUID, the entry's identity in lists
  Kind kind;           //
  base::Date date;     // when it happened, by the model's clock
  std::string title;   // what it happened to, as shown; may be empty
  std::int64_t count;  // how many; 1 where the kind concerns one thing

  // An entry with a fresh random id.
  static LogEntry make(Kind kind, base::Date date, std::string title, std::int64_t count);

  // The key under which the text catalog shows the entry: "log." and the kind's name, except
  // "log.rules" for rulesUpdated and "log.trustChanged.many" for trustChanged with a count of
  // 2 or more.
  std::string textKey() const;

  // The entries of a stored log that read, in stored order, neither sorted nor cut. Bytes that
  // are not a JSON array give none; an element that is not an entry (not an object, a missing
  // key, a null or mistyped value, an unknown kind, a malformed id) is dropped alone. Never
  // throws.
  static std::vector<LogEntry> decodeAll(const base::Bytes& bytes);
  // The whole log as it is stored: a compact JSON array in the given order.
  static base::Bytes encodeAll(const std::vector<LogEntry>& entries);

  friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

// The most entries the log keeps.
inline constexpr std::size_t kLogLimit = 1000;

// The log, newest first, after adding `entry`: it goes to the front and the oldest entries past
// kLogLimit are dropped.
std::vector<LogEntry> addingToLog(std::vector<LogEntry> log, LogEntry entry);

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::LogEntry::Kind> {
  using K = tarvik::LogEntry::Kind;
  static constexpr std::array entries{
      std::pair{K::scanned, std::string_view("scanned")},
      std::pair{K::held, std::string_view("held")},
      std::pair{K::putBack, std::string_view("putBack")},
      std::pair{K::deleted, std::string_view("deleted")},
      std::pair{K::ignored, std::string_view("ignored")},
      std::pair{K::rulesUpdated, std::string_view("rulesUpdated")},
      std::pair{K::startupAdded, std::string_view("startupAdded")},
      std::pair{K::startupChanged, std::string_view("startupChanged")},
      std::pair{K::startupRemoved, std::string_view("startupRemoved")},
      std::pair{K::downloadMatched, std::string_view("downloadMatched")},
      std::pair{K::watchSkipped, std::string_view("watchSkipped")},
      std::pair{K::trusted, std::string_view("trusted")},
      std::pair{K::stoppedTrusting, std::string_view("stoppedTrusting")},
      std::pair{K::trustChanged, std::string_view("trustChanged")},
      std::pair{K::movedOver, std::string_view("movedOver")},
      std::pair{K::trustSetAside, std::string_view("trustSetAside")},
      std::pair{K::startupRewritten, std::string_view("startupRewritten")}};
};

// All five fields in order.
template <>
struct std::hash<tarvik::LogEntry> {
  std::size_t operator()(const tarvik::LogEntry& entry) const;
};

// JSON form: the five fields under their names, all required: "id" as the upper-case UUID
// text (either case reads), "kind" as its raw text, "date" as seconds since 2001, "count" as a
// whole number. Unknown keys are ignored.
template <>
struct base::JsonCoding<tarvik::LogEntry> {
  static Json encode(const tarvik::LogEntry& entry);
  static tarvik::LogEntry decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_LOG_LOG_ENTRY_H_
