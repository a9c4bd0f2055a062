#ifndef TARVIK_TARVIK_MODEL_SCAN_PHASE_H_
#define TARVIK_TARVIK_MODEL_SCAN_PHASE_H_

// Where the scan screen stands, and the summary of the last finished run.

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/scan/scan_area.h"
#include "TarvikCore/scan/scan_plan.h"
#include "TarvikCore/scan/scan_progress.h"
#include "TarvikCore/scan/scan_report.h"
#include "base/date.h"

namespace tarvik {

struct ScanPhase {
  struct Idle {
    friend bool operator==(const Idle&, const Idle&) = default;
  };
  struct Running {
    ScanProgress progress;
    friend bool operator==(const Running&, const Running&) = default;
  };
  struct Done {
    ScanReport report;
    friend bool operator==(const Done&, const Done&) = default;
  };

  std::variant<Idle, Running, Done> value;

  friend bool operator==(const ScanPhase&, const ScanPhase&) = default;
};

// The row ids of findings: their paths, in order.
inline std::vector<std::string> findingIds(const std::vector<FileFinding>& findings) {
  std::vector<std::string> ids;
  for (const FileFinding& finding : findings) ids.push_back(finding.path.string());
  return ids;
}

struct LastScan {
  ScanPlan plan;
  base::Date at;             // when the run finished
  std::int64_t matched = 0;  // findings left after the ignore filter
  std::vector<ScanArea> areas;
  std::vector<ScanReport::Place> places;  // one per area

  // The places that could not be opened or read in full.
  std::int64_t partlyUnreadPlaces() const {
    return std::count_if(places.begin(), places.end(),
                         [](const ScanReport::Place& place) { return place.isUnread(); });
  }

  friend bool operator==(const LastScan&, const LastScan&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_SCAN_PHASE_H_
