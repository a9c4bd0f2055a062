// The activity log and the use log of the model.

#include "CrandleKit/store/kit_log.h"
#include "Tarvik/model/activity_files.h"
#include "Tarvik/model/tarvik_model.h"
#include "TarvikCore/records/stored_path.h"
#include "base/enum_table.h"

namespace tarvik {

void TarvikModel::appendLog(LogEntry::Kind kind, std::string title, std::int64_t count) {
  std::vector<LogEntry> lines = *log;
  const LogEntry entry = LogEntry::make(kind, sources.now(), std::move(title), count);
  // The run's own log carries each line too, so that a support report tells what this run did:
  // its kind and count, never its title, as the report names no file and no person.
  writeKitLog("log", crandle::LogMessage::Level::info,
              std::string(base::rawText(kind)) + " " + std::to_string(count));
  lines.insert(lines.begin(), entry);
  if (lines.size() > kLogLimit) lines.erase(lines.begin() + kLogLimit, lines.end());
  log.set(std::move(lines));
  // The Log area shows the line from memory whether or not it was stored, and the next line
  // writes the whole log again; a failed write is told in the run's log, not in the window.
  if (!saveActivityLog(*folders_.app, *log))
    writeKitLog("log", crandle::LogMessage::Level::error, "log.json not saved");
}

void TarvikModel::writeKitLog(std::string category, crandle::LogMessage::Level level,
                              std::string text) const {
  crandle::kitLog({.subsystem = context->subsystem(),
                   .category = std::move(category),
                   .level = level,
                   .text = std::move(text)});
}

void TarvikModel::loadLog() { log.set(loadActivityLog(*folders_.app)); }

void TarvikModel::loadUseLog() { useLog.set(tarvik::loadUseLog(*folders_.computer)); }

void TarvikModel::mergeLiveUse(const LiveUse& sample, base::Date at) {
  std::optional<UseLog> merged = mergedUseSample(*useLog, sample, at);
  if (!merged) return;
  // Only the sessions are stored: a sample that moved no more than the time of the last one
  // writes nothing.
  const bool stored = merged->sessions != useLog->sessions;
  useLog.set(std::move(*merged));
  // The Access area shows the sessions from memory, and the next sample that moves them writes
  // them all again; a failed write is told in the run's log.
  if (stored && !saveUseLog(*folders_.computer, *useLog))
    writeKitLog("use", crandle::LogMessage::Level::error, "use-log.json not saved");
}

void TarvikModel::logSetAside(std::string_view category, std::string_view store,
                              std::string_view entry) {
  writeKitLog(std::string(category), crandle::LogMessage::Level::error, setAsideLine(store, entry));
}

}  // namespace tarvik
