#include "Tarvik/model/last_scan_file.h"

#include <cstdint>
#include <variant>
#include <vector>

#include "Tarvik/model/json_file_text.h"
#include "base/json.h"

namespace tarvik {

namespace {

using Place = ScanReport::Place;

struct StoredPlace {
  std::string name;
  std::int64_t count;
};

StoredPlace storedPlace(const Place& place) {
  return std::visit(
      [](const auto& value) -> StoredPlace {
        using Case = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Case, Place::Checked>) return {"checked", value.files};
        if constexpr (std::is_same_v<Case, Place::Found>) return {"found", value.findings};
        if constexpr (std::is_same_v<Case, Place::Waiting>) return {"waiting", 0};
        return {"stopped", 0};
      },
      place.value());
}

std::optional<Place> placeOf(std::string_view name, std::int64_t count) {
  if (name == "waiting") return Place::waiting();
  if (name == "stopped") return Place::stopped();
  if (name == "checked") return Place::checked(count);
  if (name == "found") return Place::found(count);
  return std::nullopt;
}

struct SavedScan {
  std::string plan;
  base::Date at;
  std::int64_t matched;
  std::vector<std::string> places;
  std::vector<std::int64_t> counts;
};

std::optional<SavedScan> savedScanIn(std::string_view text) {
  const std::optional<base::Json> json = base::parseJson(text);
  if (!json) return std::nullopt;
  try {
    const base::JsonObjectReader reader(*json);
    return SavedScan{.plan = reader.required<std::string>("plan"),
                     .at = reader.required<base::Date>("at"),
                     .matched = reader.required<std::int64_t>("matched"),
                     .places = reader.required<std::vector<std::string>>("places"),
                     .counts = reader.required<std::vector<std::int64_t>>("counts")};
  } catch (const base::DecodeError&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> lastScanText(const LastScan& scan) {
  if (std::holds_alternative<ScanPlan::Folders>(scan.plan.value())) return std::nullopt;
  std::vector<std::string> places;
  std::vector<std::int64_t> counts;
  for (const Place& place : scan.places) {
    StoredPlace stored = storedPlace(place);
    places.push_back(std::move(stored.name));
    counts.push_back(stored.count);
  }
  const bool quick = std::holds_alternative<ScanPlan::Quick>(scan.plan.value());
  return jsonFileText(base::JsonObjectWriter()
                          .field("plan", std::string(quick ? "quick" : "full"))
                          .field("at", scan.at)
                          .field("matched", scan.matched)
                          .field("places", places)
                          .field("counts", counts)
                          .take());
}

std::optional<LastScan> restoredLastScan(std::string_view text, const rimvale::Roots& roots) {
  const std::optional<SavedScan> saved = savedScanIn(text);
  if (!saved || saved->places.size() != saved->counts.size()) return std::nullopt;
  const ScanPlan plan = saved->plan == "full" ? ScanPlan::full() : ScanPlan::quick();
  std::vector<ScanArea> areas = plan.areas(roots);
  std::vector<Place> places;
  for (std::size_t i = 0; i < saved->places.size(); ++i) {
    if (auto place = placeOf(saved->places[i], saved->counts[i])) places.push_back(*place);
  }
  if (places.size() != areas.size()) return std::nullopt;
  return LastScan{.plan = plan,
                  .at = saved->at,
                  .matched = saved->matched,
                  .areas = std::move(areas),
                  .places = std::move(places)};
}

}  // namespace tarvik
