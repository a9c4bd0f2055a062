#ifndef TARVIK_PLATFORM_MACHINE_STATE_THERMAL_STATE_H_
#define TARVIK_PLATFORM_MACHINE_STATE_THERMAL_STATE_H_

#include <filesystem>

namespace platform {

// Whether the machine this process runs on runs hot, read afresh from sysfs below `sysfs` (the
// machine's own "/sys" unless a test hands in a tree of its own): an enabled thermal zone is at
// or above one of its trip points of type "passive", "hot" or "critical", the temperatures at
// which the kernel starts to slow the machine down or stops it. A zone without trip points,
// or whose temperature cannot be read, never is.
bool runningHot(const std::filesystem::path& sysfs = "/sys");

}  // namespace platform

#endif  // TARVIK_PLATFORM_MACHINE_STATE_THERMAL_STATE_H_
