#ifndef TARVIK_TARVIK_SCREENS_LOGIC_LOG_SCREEN_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_LOG_SCREEN_H_

// The Log area's decisions: how many of the log's entries it lists, what one row says and
// which rows open what they tell of.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "Tarvik/model/download_finding.h"
#include "TarvikCore/log/log_entry.h"

namespace tarvik::screens {

// The Log area lists the newest this many entries of the log.
inline constexpr std::size_t kLogRowsShown = 300;

// The entries the Log area lists: the first kLogRowsShown of the newest-first log.
std::span<const LogEntry> shownLogEntries(const std::vector<LogEntry>& log);

// One row: the date column and the line. The entry's title is outside text, so its control
// characters are escaped before it joins the line.
struct LogRowLook {
  std::string date;  // `dateAndTimeText` of the entry's date
  std::string line;  // `Words::logLine` of the entry
};
LogRowLook logRowLook(const LogEntry& entry);

// The matched download a line tells of, while it is still listed (`listed`, newest first): the
// path of the newest listed finding whose file bears the line's name; none for any other line,
// and once the finding is gone.
std::optional<rimvale::ItemPath> downloadOfLogEntry(const LogEntry& entry,
                                                    const std::vector<DownloadFinding>& listed);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_LOG_SCREEN_H_
