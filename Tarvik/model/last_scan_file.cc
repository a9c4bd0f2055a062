/*
 * Converts between a scan summary and its JSON text. Saving flattens each place to a StoredPlace
 * and spreads its fields over parallel arrays, where index i means the same area in each. Loading
 * decodes the arrays, rebuilds the places by index and pairs them with areas computed afresh.
 * storedPlace and placeOf mirror each other, so a name written by one has to be known to the
 * other.
 */
#include "Tarvik/model/last_scan_file.h"

#include <cstdint>
#include <variant>
#include <vector>

#include "Tarvik/model/json_file_text.h"
#include "base/json.h"

namespace tarvik {

namespace {

using Place = ScanReport::Place;

// One place in flat form. For "unread", count holds the files and unopened the folders; for the
// other names the last two fields stay 0.
struct StoredPlace {
  std::string name;
  std::int64_t count;
  std::int64_t unopened = 0;
  std::int64_t unreadable = 0;
};

StoredPlace storedPlace(const Place& place) {
  return std::visit(
      [](const auto& value) -> StoredPlace {
        using Case = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Case, Place::Checked>) return {"checked", value.files};
        if constexpr (std::is_same_v<Case, Place::Found>) return {"found", value.findings};
        if constexpr (std::is_same_v<Case, Place::Waiting>) return {"waiting", 0};
        if constexpr (std::is_same_v<Case, Place::Unread>)
          return {"unread", value.files, value.folders, value.unreadable};
        // Reached by each case not named above, so a new kind of place would be saved as stopped
        // until it gets its own branch.
        return {"stopped", 0};
      },
      place.value());
}

std::optional<Place> placeOf(const StoredPlace& stored) {
  const std::string_view name = stored.name;
  if (name == "waiting") return Place::waiting();
  if (name == "stopped") return Place::stopped();
  if (name == "checked") return Place::checked(stored.count);
  if (name == "found") return Place::found(stored.count);
  if (name == "unread") return Place::unread(stored.count, stored.unopened, stored.unreadable);
  return std::nullopt;
}

// The decoded fields before they are compared with each other: the arrays may still differ in
// length here.
struct SavedScan {
  std::string plan;
  base::Date at;
  std::int64_t matched;
  std::vector<std::string> places;
  std::vector<std::int64_t> counts;
  // Per place, only in a file with a place read in part; empty otherwise.
  std::vector<std::int64_t> unopened;
  std::vector<std::int64_t> unreadable;
};

// A missing key gives an empty array, which countAt then reads as 0 for each place.
std::vector<std::int64_t> optionalCounts(const base::JsonObjectReader& reader,
                                         std::string_view key) {
  return reader.optional<std::vector<std::int64_t>>(key).value_or(std::vector<std::int64_t>{});
}

// The count of place `index` in `counts`, 0 where there is none.
std::int64_t countAt(const std::vector<std::int64_t>& counts, std::size_t index) {
  return index < counts.size() ? counts[index] : 0;
}

std::optional<SavedScan> savedScanIn(std::string_view text) {
  const std::optional<base::Json> json = base::parseJson(text);
  if (!json) return std::nullopt;
  try {
    const base::JsonObjectReader reader(*json);
    return SavedScan{.plan = reader.required<std::string>("plan"),
                     .at = reader.required<base::Date>("at"),
                     .matched = reader.required<std::int64_t>("matched"),
                     .places = reader.required<std::vector<std::string>>("places"),
                     .counts = reader.required<std::vector<std::int64_t>>("counts"),
                     .unopened = optionalCounts(reader, "unopened"),
                     .unreadable = optionalCounts(reader, "unreadable")};
  } catch (const base::DecodeError&) {
    // A field that cannot be decoded makes the whole text count as no summary; no partly filled
    // result gets out.
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> lastScanText(const LastScan& scan) {
  if (std::holds_alternative<ScanPlan::Folders>(scan.plan.value())) return std::nullopt;
  std::vector<std::string> places;
  std::vector<std::int64_t> counts;
  std::vector<std::int64_t> unopened;
  std::vector<std::int64_t> unreadable;
  // A place with 3 findings, then one with 10 files, 2 folders and 1 unreadable, gives counts 3,
  // 10, unopened 0, 2 and unreadable 0, 1.
  for (const Place& place : scan.places) {
    StoredPlace stored = storedPlace(place);
    places.push_back(std::move(stored.name));
    counts.push_back(stored.count);
    unopened.push_back(stored.unopened);
    unreadable.push_back(stored.unreadable);
  }
  // Files of scans read in full keep their old form.
  const bool partly = scan.partlyUnreadPlaces() > 0;
  using Counts = std::optional<std::vector<std::int64_t>>;
  // Chosen folders have returned above, and a plan that is not quick is written as full.
  const bool quick = std::holds_alternative<ScanPlan::Quick>(scan.plan.value());
  return jsonFileText(base::JsonObjectWriter()
                          .field("plan", std::string(quick ? "quick" : "full"))
                          .field("at", scan.at)
                          .field("matched", scan.matched)
                          .field("places", places)
                          .field("counts", counts)
                          .field("unopened", partly ? Counts(unopened) : std::nullopt)
                          .field("unreadable", partly ? Counts(unreadable) : std::nullopt)
                          .take());
}

std::optional<LastScan> restoredLastScan(std::string_view text, const rimvale::Roots& roots) {
  const std::optional<SavedScan> saved = savedScanIn(text);
  // Has to come before the loop, which reads counts at each index of places. The two optional
  // arrays need no such test because countAt checks the index.
  if (!saved || saved->places.size() != saved->counts.size()) return std::nullopt;
  const ScanPlan plan = saved->plan == "full" ? ScanPlan::full() : ScanPlan::quick();
  std::vector<ScanArea> areas = plan.areas(roots);
  std::vector<Place> places;
  for (std::size_t i = 0; i < saved->places.size(); ++i) {
    const StoredPlace stored{.name = saved->places[i],
                             .count = saved->counts[i],
                             .unopened = countAt(saved->unopened, i),
                             .unreadable = countAt(saved->unreadable, i)};
    if (auto place = placeOf(stored)) places.push_back(*place);
  }
  // The areas follow from the present roots, so their number can differ from that of the saved
  // run. Place i would then no longer belong to area i.
  if (places.size() != areas.size()) return std::nullopt;
  return LastScan{.plan = plan,
                  .at = saved->at,
                  .matched = saved->matched,
                  .areas = std::move(areas),
                  .places = std::move(places)};
}

}  // namespace tarvik
