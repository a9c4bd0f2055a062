// The activity log and the use log of the model.

#include "CrandleKit/store/kit_log.h"
#include "Tarvik/model/activity_files.h"
#include "Tarvik/model/tarvik_model.h"
#include "TarvikCore/records/stored_path.h"

namespace tarvik {

void TarvikModel::appendLog(LogEntry::Kind kind, std::string title, std::int64_t count) {
  std::vector<LogEntry> lines = *log;
  lines.insert(lines.begin(), LogEntry::make(kind, sources.now(), std::move(title), count));
  if (lines.size() > kLogLimit) lines.erase(lines.begin() + kLogLimit, lines.end());
  log.set(std::move(lines));
  saveActivityLog(*folders_.app, *log);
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
  if (stored) saveUseLog(*folders_.computer, *useLog);
}

void TarvikModel::logSetAside(std::string_view category, std::string_view store,
                              std::string_view entry) {
  crandle::kitLog({.subsystem = context->subsystem(),
                   .category = std::string(category),
                   .level = crandle::LogMessage::Level::error,
                   .text = setAsideLine(store, entry)});
}

}  // namespace tarvik
