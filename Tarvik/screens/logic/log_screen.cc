/*
 * Limits the log to its listed entries, words each row and finds the download a row can open.
 */
#include "Tarvik/screens/logic/log_screen.h"

#include <algorithm>

#include "Tarvik/model/date_texts.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

std::span<const LogEntry> shownLogEntries(const std::vector<LogEntry>& log) {
  // The span only views the caller's log, which must outlive it unchanged. The minimum keeps
  // first() within a shorter log.
  return std::span<const LogEntry>(log).first(std::min(log.size(), kLogRowsShown));
}

LogRowLook logRowLook(const LogEntry& entry) {
  // Escapes the title in a copy, leaving the log's entry as it was.
  LogEntry shown = entry;
  shown.title = shownText(entry.title);
  return LogRowLook{.date = dateAndTimeText(entry.date), .line = Words::logLine(shown)};
}

std::optional<rimvale::ItemPath> downloadOfLogEntry(const LogEntry& entry,
                                                    const std::vector<DownloadFinding>& listed) {
  if (entry.kind != LogEntry::Kind::downloadMatched) return std::nullopt;
  for (const DownloadFinding& found : listed) {
    if (found.finding.path.name() == entry.title) return found.finding.path;
  }
  return std::nullopt;
}

}  // namespace tarvik::screens
