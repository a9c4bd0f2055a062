#ifndef TARVIK_TARVIK_MODEL_ACTIVITY_FILES_H_
#define TARVIK_TARVIK_MODEL_ACTIVITY_FILES_H_

// The activity log (log.json) and the use log (use-log.json) in the data folder, and the merge
// of one live-use sample into the use log.

#include <optional>
#include <vector>

#include "Tarvik/model/data_folder.h"
#include "TarvikCore/access/use_log.h"
#include "TarvikCore/log/log_entry.h"

namespace tarvik {

inline constexpr std::string_view kLogFile = "log.json";
inline constexpr std::string_view kUseLogFile = "use-log.json";

// The stored log in stored order; a missing or unreadable file gives none, an entry that does
// not read is dropped alone.
std::vector<LogEntry> loadActivityLog(const DataFolder& folder);

// Writes the whole log. Texts that are not UTF-8 are stored repaired (U+FFFD), so that one odd
// file name never stops the log from being saved. False when the write failed.
bool saveActivityLog(DataFolder& folder, const std::vector<LogEntry>& log);

// The stored use log; empty when the file is missing, unreadable or damaged.
UseLog loadUseLog(const DataFolder& folder);

// Writes the use log's stored form. False when the write failed.
bool saveUseLog(DataFolder& folder, const UseLog& log);

// `log` with the sample taken `at` recorded and old sessions pruned; nothing when that leaves
// it as it was.
std::optional<UseLog> mergedUseSample(const UseLog& log, const LiveUse& sample, base::Date at);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_ACTIVITY_FILES_H_
