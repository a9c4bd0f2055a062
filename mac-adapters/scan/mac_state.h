#ifndef TARVIK_MAC_ADAPTERS_SCAN_MAC_STATE_H_
#define TARVIK_MAC_ADAPTERS_SCAN_MAC_STATE_H_

#include <filesystem>

#include "TarvikCore/scan/schedule.h"
#include "platform/machine_state/login_idle.h"

namespace tarvik {

// Where the state of the machine is read: its sysfs and the bus of its login manager; the
// machine's own unless a test hands in others.
struct MachineSources {
  std::filesystem::path sysfs = "/sys";
  platform::LoginIdleSource idle = {};
};

// The state of the machine the application runs on, for the schedule.
class MacState {
 public:
  MacState() = delete;

  // Battery and power saving as `Power` reads them, heat from the thermal zones, and the
  // seconds since the user's last input from the login manager. Where the login manager does
  // not answer, nobody is known to be at the machine and idle is +infinity: counting it as in
  // use would keep a machine without one from ever having a scheduled scan.
  static Schedule::Mac now(const MachineSources& sources = {});
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_SCAN_MAC_STATE_H_
