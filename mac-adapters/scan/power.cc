/*
 * Hands the power questions to the platform layer; the worker count depends on nothing but the two
 * answers passed in.
 */
#include "mac-adapters/scan/power.h"

#include "platform/machine_state/power_state.h"

namespace tarvik {

bool Power::onBattery(const std::filesystem::path& sysfs) {
  return platform::onBatteryPower(sysfs);
}

bool Power::lowPowerMode(const std::filesystem::path& sysfs) {
  return platform::savingPower(sysfs);
}

int Power::workers(bool battery, bool lowPower) { return battery || lowPower ? 1 : 2; }

}  // namespace tarvik
