/*
 * Makes log entries, picks the text key for each, and converts a whole log to and from JSON bytes.
 * New entries join at the front and the list is cut at the back, so a log built this way runs from
 * the latest added to the earliest.
 */
#include "TarvikCore/log/log_entry.h"

#include "base/hash.h"

namespace tarvik {

LogEntry LogEntry::make(Kind kind, base::Date date, std::string title, std::int64_t count) {
  return LogEntry{.id = base::UUID::random(),
                  .kind = kind,
                  .date = date,
                  .title = std::move(title),
                  .count = count};
}

std::string LogEntry::textKey() const {
  switch (kind) {
    case Kind::rulesUpdated:
      return "log.rules";
    case Kind::trustChanged:
      // A count of 2 takes the "many" key; 1, 0 or a negative count takes the plain one.
      return count >= 2 ? "log.trustChanged.many" : "log.trustChanged";
    default:
      return "log." + std::string(base::rawText(kind));
  }
}

std::vector<LogEntry> LogEntry::decodeAll(const base::Bytes& bytes) {
  const auto json = base::parseJson(base::rawText(bytes));
  // Bytes that do not parse and JSON that is not an array both give an empty list, just as an
  // empty log does.
  if (!json || !json->is_array()) return {};
  std::vector<LogEntry> entries;
  for (const base::Json& element : *json) {
    try {
      entries.push_back(base::fromJson<LogEntry>(element));
    } catch (const base::DecodeError&) {
      // An entry that does not read is dropped alone.
    }
  }
  return entries;
}

base::Bytes LogEntry::encodeAll(const std::vector<LogEntry>& entries) {
  return base::bytesOf(base::compactJson(base::toJson(entries)));
}

std::vector<LogEntry> addingToLog(std::vector<LogEntry> log, LogEntry entry) {
  log.insert(log.begin(), std::move(entry));
  // With the log already at kLogLimit, the insertion makes it one too long and the last entry is
  // dropped.
  if (log.size() > kLogLimit) log.erase(log.begin() + kLogLimit, log.end());
  return log;
}

}  // namespace tarvik

using tarvik::LogEntry;

std::size_t std::hash<LogEntry>::operator()(const LogEntry& entry) const {
  return base::hashAll(entry.id, entry.kind, entry.date, entry.title, entry.count);
}

base::Json base::JsonCoding<LogEntry>::encode(const LogEntry& entry) {
  return JsonObjectWriter()
      .field("id", entry.id)
      .field("kind", entry.kind)
      .field("date", entry.date)
      .field("title", entry.title)
      .field("count", entry.count)
      .take();
}

LogEntry base::JsonCoding<LogEntry>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // All five fields are required, so an entry lacking one fails here and decodeAll leaves it out.
  return LogEntry{.id = reader.required<UUID>("id"),
                  .kind = reader.required<LogEntry::Kind>("kind"),
                  .date = reader.required<Date>("date"),
                  .title = reader.required<std::string>("title"),
                  .count = reader.required<std::int64_t>("count")};
}
