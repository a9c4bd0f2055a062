#include "platform/machine_state/thermal_state.h"

#include <string>

#include "platform/machine_state/sysfs_values.h"

namespace platform {
namespace {

bool slowsTheMachine(const std::string& tripType) {
  return tripType == "passive" || tripType == "hot" || tripType == "critical";
}

// Whether the zone's temperature has reached one of its throttling trip points
// (trip_point_N_type and trip_point_N_temp, numbered from 0). A trip at or below 0 m°C is a
// placeholder some firmware reports, not a limit, and is passed over.
bool zoneIsHot(const std::filesystem::path& zone) {
  if (sysfsValue(zone / "mode") == "disabled") return false;
  const auto temperature = sysfsNumber(zone / "temp");
  if (!temperature) return false;
  for (int trip = 0;; ++trip) {
    const std::string name = "trip_point_" + std::to_string(trip);
    const auto type = sysfsValue(zone / (name + "_type"));
    if (!type) return false;
    const auto limit = sysfsNumber(zone / (name + "_temp"));
    if (limit && *limit > 0 && slowsTheMachine(*type) && *temperature >= *limit) return true;
  }
}

}  // namespace

bool runningHot(const std::filesystem::path& sysfs) {
  for (const auto& zone : sysfsEntries(sysfs / "class" / "thermal", "thermal_zone")) {
    if (zoneIsHot(zone)) return true;
  }
  return false;
}

}  // namespace platform
