#ifndef TARVIK_MAC_ADAPTERS_SCAN_POWER_H_
#define TARVIK_MAC_ADAPTERS_SCAN_POWER_H_

#include <filesystem>

namespace tarvik {

// The power state of the machine the application runs on (the Mac folder has none of its
// own), read afresh at each call from sysfs below `sysfs`, the machine's own by default.
class Power {
 public:
  Power() = delete;

  // No mains supply feeds the machine and its battery discharges; a machine without power
  // supply information is not on battery.
  static bool onBattery(const std::filesystem::path& sysfs = "/sys");
  // The machine saves power (the low-power platform profile, or every processor preferring
  // power).
  static bool lowPowerMode(const std::filesystem::path& sysfs = "/sys");
  // The number of workers of a scan: 1 on battery or while saving power, else 2. Heat does
  // not lower it.
  static int workers(bool battery, bool lowPower);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_SCAN_POWER_H_
