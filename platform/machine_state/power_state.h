#ifndef TARVIK_PLATFORM_MACHINE_STATE_POWER_STATE_H_
#define TARVIK_PLATFORM_MACHINE_STATE_POWER_STATE_H_

#include <filesystem>

namespace platform {

// The power state of the machine this process runs on, read from sysfs below `sysfs` (the
// machine's own "/sys" unless a test hands in a tree of its own). Every reading is fresh, and
// what cannot be read counts as the calm answer: not on battery, not saving power.

// Whether the machine runs on its battery: no mains, USB or wireless supply is online and a
// present battery is discharging. The batteries of attached devices (scope "Device": a mouse,
// a pen) are not the machine's own and are left out; a machine without supplies (a desktop, a
// virtual machine) is not on battery.
bool onBatteryPower(const std::filesystem::path& sysfs = "/sys");

// Whether the machine saves power: the platform profile is "low-power", or every processor
// policy that states an energy preference prefers "power" (what the power-saver profile sets
// where the firmware has no platform profile).
bool savingPower(const std::filesystem::path& sysfs = "/sys");

}  // namespace platform

#endif  // TARVIK_PLATFORM_MACHINE_STATE_POWER_STATE_H_
