/*
 * Derives both answers from sysfs attributes read through sysfsValue. A missing attribute is an
 * empty optional, which equals no string: it fails each == test and passes each != test, and the
 * conditions below rely on that.
 */
#include "platform/machine_state/power_state.h"

#include <algorithm>
#include <string>

#include "platform/machine_state/sysfs_values.h"

namespace platform {
namespace {

bool isExternalSupply(const std::string& type) {
  return type == "Mains" || type == "USB" || type == "Wireless";
}

}  // namespace

bool onBatteryPower(const std::filesystem::path& sysfs) {
  bool discharging = false;
  for (const auto& supply : sysfsEntries(sysfs / "class" / "power_supply")) {
    if (sysfsValue(supply / "scope") == "Device") continue;
    const std::string type = sysfsValue(supply / "type").value_or("");
    // An online external supply settles the answer even when a discharging battery came earlier in
    // the scan, which is why a battery only sets a flag.
    if (isExternalSupply(type) && sysfsValue(supply / "online") == "1") return false;
    // A battery without a `present` file counts as present.
    if (type == "Battery" && sysfsValue(supply / "present") != "0" &&
        sysfsValue(supply / "status") == "Discharging")
      discharging = true;
  }
  return discharging;
}

bool savingPower(const std::filesystem::path& sysfs) {
  if (sysfsValue(sysfs / "firmware" / "acpi" / "platform_profile") == "low-power") return true;
  const auto policies = sysfsEntries(sysfs / "devices" / "system" / "cpu" / "cpufreq", "policy");
  std::size_t stated = 0;
  for (const auto& policy : policies) {
    const auto preference = sysfsValue(policy / "energy_performance_preference");
    if (!preference) continue;
    if (*preference != "power") return false;
    ++stated;
  }
  // Without the count, a machine whose policies state no preference would seem to save power.
  // "power", missing, "power" leaves 2 and gives true.
  return stated > 0;
}

}  // namespace platform
