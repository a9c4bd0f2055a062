// The state of the machine for the schedule, and the workers of a scan.

#include "mac-adapters/scan/mac_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mac-adapters/scan/power.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;

// Either condition brings the two workers down to one; both together do not halve again, so there
// is always a worker left.
TEST(PowerTest, WorkersHalveOnBatteryOrWhileSavingPower) {
  EXPECT_EQ(Power::workers(false, false), 2);
  EXPECT_EQ(Power::workers(true, false), 1);
  EXPECT_EQ(Power::workers(false, true), 1);
  EXPECT_EQ(Power::workers(true, true), 1);
}

TEST(MacStateTest, ReadsTheMachinesSourcesAndCountsNoLoginManagerAsNobodyThere) {
  const TemporaryFolder sysfs;
  // The adapter is offline and the battery is discharging, so the machine counts as running on
  // battery.
  sysfs.file("class/power_supply/AC/type", "Mains\n");
  sysfs.file("class/power_supply/AC/online", "0\n");
  sysfs.file("class/power_supply/BAT0/type", "Battery\n");
  sysfs.file("class/power_supply/BAT0/status", "Discharging\n");
  // In thousandths of a degree: 95 °C is above the passive trip point of 90 °C, hence `hot`.
  sysfs.file("class/thermal/thermal_zone0/temp", "95000\n");
  sysfs.file("class/thermal/thermal_zone0/trip_point_0_type", "passive\n");
  sysfs.file("class/thermal/thermal_zone0/trip_point_0_temp", "90000\n");
  sysfs.file("firmware/acpi/platform_profile", "balanced\n");
  // No socket exists at this address, so the idle time cannot be asked for and becomes infinite:
  // nobody is there to disturb.
  const MachineSources sources{.sysfs = sysfs.path(),
                               .idle = {.busAddress = "unix:path=" + sysfs.at("no-bus")}};
  const Schedule::Mac mac = MacState::now(sources);
  EXPECT_TRUE(mac.battery);
  EXPECT_FALSE(mac.lowPower);
  EXPECT_TRUE(mac.hot);
  EXPECT_TRUE(std::isinf(mac.idle) && mac.idle > 0);
  EXPECT_TRUE(Power::onBattery(sysfs.path()));
  EXPECT_FALSE(Power::lowPowerMode(sysfs.path()));

  // With no readings at all, each of the three flags must stay false.
  const TemporaryFolder empty;
  const Schedule::Mac calm = MacState::now(
      {.sysfs = empty.path(), .idle = {.busAddress = "unix:path=" + empty.at("no-bus")}});
  EXPECT_FALSE(calm.battery || calm.lowPower || calm.hot);
}

}  // namespace
}  // namespace tarvik
