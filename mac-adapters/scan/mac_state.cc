/*
 * Gathers battery, power saving, heat and idle time into one value for the schedule, asking the
 * sources again at each call.
 */
#include "mac-adapters/scan/mac_state.h"

#include <limits>

#include "mac-adapters/scan/power.h"
#include "platform/machine_state/thermal_state.h"

namespace tarvik {

Schedule::Mac MacState::now(const MachineSources& sources) {
  const bool hot = platform::runningHot(sources.sysfs);
  // Infinity passes a test for, say, 600 idle seconds without a special case.
  const double idle =
      platform::secondsIdle(sources.idle).value_or(std::numeric_limits<double>::infinity());
  return Schedule::Mac{.battery = Power::onBattery(sources.sysfs),
                       .lowPower = Power::lowPowerMode(sources.sysfs),
                       .hot = hot,
                       .idle = idle};
}

}  // namespace tarvik
