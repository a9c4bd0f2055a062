/*
 * Turns the counts and findings of a scan into one place per area, and converts the report to and
 * from JSON. places() first settles where a stopped scan broke off, then assigns each finding to
 * one area, and only then picks a place for each area. The JSON codings name their keys twice,
 * once in encode and once in decode, and the two must stay equal for a stored report to be read
 * back.
 */
#include "TarvikCore/scan/scan_report.h"

#include <algorithm>
#include <optional>

namespace tarvik {
namespace {

// Where a stopped report stopped: the first area not read through or that walked nothing, or
// areas.size() when every area was.
std::size_t stoppingPoint(const std::vector<ScanReport::AreaCount>& areas) {
  for (std::size_t index = 0; index < areas.size(); ++index) {
    // The walked test is needed beside the read test: an area that the walk saw no file of has 0
    // of 0 read, which would pass for read through.
    if (areas[index].read < areas[index].toRead || areas[index].walked == 0) return index;
  }
  return areas.size();
}

}  // namespace

std::vector<ScanReport::Place> ScanReport::places(const std::vector<ScanArea>& scanAreas) const {
  // With nothing to stop at, `stop` is one past the last index, so neither `stopped` nor `waiting`
  // is given below. A stopped report with 5 of 5, 3 of 8 and 0 of 0 files read has `stop` 1: the
  // first area shows its result, the second `stopped`, the third `waiting`.
  const std::size_t stop = stopped ? stoppingPoint(areas) : areas.size();
  std::vector<std::int64_t> foundIn(areas.size(), 0);
  for (const FileFinding& finding : findings) {
    const auto area = ScanArea::first(finding.path, scanAreas);
    // A finding that lies in no area, or in one beyond the report's own counts, is passed over;
    // the bound keeps the index valid when `scanAreas` is longer than `areas`.
    if (area && *area < foundIn.size()) ++foundIn[*area];
  }
  std::vector<Place> places;
  places.reserve(areas.size());
  for (std::size_t index = 0; index < areas.size(); ++index) {
    if (index == stop) {
      places.push_back(Place::stopped());
    } else if (index > stop) {
      places.push_back(Place::waiting());
    } else if (foundIn[index] > 0) {
      // Findings come before gaps: an area with 2 findings and 1 unopened folder shows `found`
      // with 2, not `unread`.
      places.push_back(Place::found(foundIn[index]));
    } else if (areas[index].partlyUnread()) {
      places.push_back(
          Place::unread(areas[index].walked, areas[index].unopened, areas[index].unreadable));
    } else {
      places.push_back(Place::checked(areas[index].walked));
    }
  }
  return places;
}

std::int64_t ScanReport::partlyUnreadAreas() const {
  // Counts by the area's own numbers, not by its place, so an area that shows `found` or `stopped`
  // is counted too when it has gaps.
  return std::count_if(areas.begin(), areas.end(),
                       [](const AreaCount& area) { return area.partlyUnread(); });
}

}  // namespace tarvik

using tarvik::ScanReport;

namespace {

// A count that is left out of its JSON form when it is 0.
std::optional<std::int64_t> optionalCount(std::int64_t count) {
  return count > 0 ? std::optional(count) : std::nullopt;
}

}  // namespace

base::Json base::JsonCoding<ScanReport::AreaCount>::encode(const ScanReport::AreaCount& count) {
  return JsonObjectWriter()
      .field("walked", count.walked)
      .field("toRead", count.toRead)
      .field("read", count.read)
      .field("found", count.found)
      .field("unopened", optionalCount(count.unopened))
      .field("unreadable", optionalCount(count.unreadable))
      .take();
}

ScanReport::AreaCount base::JsonCoding<ScanReport::AreaCount>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // The two optional counts fall back to 0, the value for which encode leaves them out, so 0
  // survives the round trip.
  return ScanReport::AreaCount{
      .walked = reader.required<std::int64_t>("walked"),
      .toRead = reader.required<std::int64_t>("toRead"),
      .read = reader.required<std::int64_t>("read"),
      .found = reader.required<std::int64_t>("found"),
      .unopened = reader.optional<std::int64_t>("unopened").value_or(0),
      .unreadable = reader.optional<std::int64_t>("unreadable").value_or(0)};
}

base::Json base::JsonCoding<ScanReport>::encode(const ScanReport& report) {
  return JsonObjectWriter()
      .field("checked", report.checked)
      .field("read", report.read)
      .field("unreadable", report.unreadable)
      .field("unchanged", report.unchanged)
      .field("archives", report.archives)
      .field("findings", report.findings)
      .field("stopped", report.stopped)
      .field("noRules", report.noRules)
      .field("folders", report.folders)
      .field("areas", report.areas)
      .field("leftOut", optionalCount(report.leftOut))
      .field("reread", optionalCount(report.reread))
      .take();
}

ScanReport base::JsonCoding<ScanReport>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return ScanReport{
      .checked = reader.required<std::int64_t>("checked"),
      .read = reader.required<std::int64_t>("read"),
      .unreadable = reader.required<std::int64_t>("unreadable"),
      .unchanged = reader.required<std::int64_t>("unchanged"),
      .archives = reader.required<std::int64_t>("archives"),
      .findings = reader.required<std::vector<tarvik::FileFinding>>("findings"),
      .stopped = reader.required<bool>("stopped"),
      .noRules = reader.required<bool>("noRules"),
      .folders = reader.required<std::vector<rimvale::ItemPath>>("folders"),
      .areas = reader.required<std::vector<ScanReport::AreaCount>>("areas"),
      .leftOut = reader.optional<std::int64_t>("leftOut").value_or(0),
      .reread = reader.optional<std::int64_t>("reread").value_or(0),
  };
}
