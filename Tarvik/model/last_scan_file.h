#ifndef TARVIK_TARVIK_MODEL_LAST_SCAN_FILE_H_
#define TARVIK_TARVIK_MODEL_LAST_SCAN_FILE_H_

// The summary of the last quick or full scan in "last-scan.json": {"plan":"quick"|"full","at":
// seconds since 2001,"matched":n,"places":[...],"counts":[...]}, one place name ("checked",
// "found", "waiting", "stopped", "unread") and one count per area; with a place read in part,
// also "unopened":[...] and "unreadable":[...], its folders not opened and files not read, one
// per area (read as 0 when missing). Runs of chosen folders are not kept.

#include <optional>
#include <string>
#include <string_view>

#include "RimvaleCore/files/roots.h"
#include "Tarvik/model/scan_phase.h"

namespace tarvik {

inline constexpr std::string_view kLastScanFile = "last-scan.json";

// The file's text for `scan`; nothing for a run of chosen folders or a text that cannot be
// stored.
std::optional<std::string> lastScanText(const LastScan& scan);

// The summary stored in `text`, with its plan's areas worked out anew for `roots`; nothing when
// the text is no summary, its places and counts differ in length, or its places (unknown names
// skipped) no longer match the plan's areas in number. A plan other than "full" is quick.
std::optional<LastScan> restoredLastScan(std::string_view text, const rimvale::Roots& roots);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_LAST_SCAN_FILE_H_
