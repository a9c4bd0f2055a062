// The state of the machine this process runs on: power and heat from sysfs trees the tests lay
// out, and idle time from a stand-in of the login manager on a private message bus.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <condition_variable>
#include <thread>

#include "base/mutex.h"
#include "platform/machine_state/login_idle.h"
#include "platform/machine_state/power_state.h"
#include "platform/machine_state/thermal_state.h"
#include "platform/testing/private_bus.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using testing::TemporaryFolder;

// A temporary folder laid out like sysfs, whose root the tests hand to the readers under test.
// Files that a test does not put there do not exist, so each case controls both what an attribute
// says and whether it is there at all.
class SysfsTree {
 public:
  // The newline is added because sysfs attributes end with one, so the readers have to cope with
  // it. An empty value still makes a file, holding just the newline. The method can be const
  // because it changes the disk and no member.
  void put(std::string_view relative, std::string_view value) const {
    folder_.file(relative, std::string(value) + "\n");
  }
  std::filesystem::path root() const { return folder_.path(); }

 private:
  TemporaryFolder folder_;
};

TEST(PowerStateTest, OnBatteryOnlyWhenNoSupplyFeedsTheMachineAndItsBatteryDischarges) {
  const struct Supply {
    // An empty online, status or scope means that the attribute file is not written, not that it
    // is written empty. The mouse battery carries the scope "Device", which sets it apart from a
    // battery that feeds the machine.
    std::string_view name, type, online, status, scope;
  } mains{"AC", "Mains", "1", "", ""}, mainsOff{"AC", "Mains", "0", "", ""},
      usbOn{"ucsi", "USB", "1", "", ""}, charging{"BAT0", "Battery", "", "Charging", ""},
      discharging{"BAT0", "Battery", "", "Discharging", ""},
      mouse{"hidpp_battery_0", "Battery", "", "Discharging", "Device"};
  const struct {
    std::string_view what;
    std::vector<Supply> supplies;
    bool onBattery;
  } cases[]{
      {"mains online, charging", {mains, charging}, false},
      {"mains offline, discharging", {mainsOff, discharging}, true},
      {"battery alone, discharging", {discharging}, true},
      {"usb online, discharging", {usbOn, discharging}, false},
      {"only a mouse, discharging", {mouse}, false},
      {"mains offline, only a mouse discharging", {mainsOff, mouse}, false},
      {"no supplies", {}, false},
  };
  for (const auto& [what, supplies, onBattery] : cases) {
    SCOPED_TRACE(what);
    const SysfsTree sysfs;
    // This makes the power_supply folder exist even for the case without supplies, which is thus
    // tested apart from the tree below that lacks the folder. It also puts a plain file among the
    // supplies, which the reader has to pass over.
    sysfs.put("class/power_supply/.keep", "");
    for (const Supply& supply : supplies) {
      const std::string folder = "class/power_supply/" + std::string(supply.name) + "/";
      sysfs.put(folder + "type", supply.type);
      if (!supply.online.empty()) sysfs.put(folder + "online", supply.online);
      if (!supply.status.empty()) sysfs.put(folder + "status", supply.status);
      if (!supply.scope.empty()) sysfs.put(folder + "scope", supply.scope);
    }
    EXPECT_EQ(onBatteryPower(sysfs.root()), onBattery);
  }
  const SysfsTree absent;
  EXPECT_FALSE(onBatteryPower(absent.root()));  // no power_supply folder at all
  // The battery's status alone would count as discharging, but present is 0, so it must not count
  // as the machine's battery.
  const SysfsTree removed;
  removed.put("class/power_supply/BAT0/type", "Battery");
  removed.put("class/power_supply/BAT0/present", "0");
  removed.put("class/power_supply/BAT0/status", "Discharging");
  EXPECT_FALSE(onBatteryPower(removed.root()));
}

TEST(PowerStateTest, SavesPowerByPlatformProfileOrEveryProcessorsPreference) {
  const SysfsTree lowPower, balanced, preferences, mixed, none;
  lowPower.put("firmware/acpi/platform_profile", "low-power");
  balanced.put("firmware/acpi/platform_profile", "balanced");
  // In the tree "preferences" both policies say "power", which counts as saving. In "mixed"
  // policy0 says "power" and policy4 "balance_performance", so a reader that stopped at the first
  // match would wrongly say yes. Neither tree has a platform profile, so the answer rests on the
  // preferences alone.
  for (const std::string_view policy : {"policy0", "policy4"}) {
    const std::string file =
        "devices/system/cpu/cpufreq/" + std::string(policy) + "/energy_performance_preference";
    preferences.put(file, "power");
    mixed.put(file, policy == "policy0" ? "power" : "balance_performance");
  }
  EXPECT_TRUE(savingPower(lowPower.root()));
  EXPECT_FALSE(savingPower(balanced.root()));
  EXPECT_TRUE(savingPower(preferences.root()));
  EXPECT_FALSE(savingPower(mixed.root()));
  EXPECT_FALSE(savingPower(none.root()));
}

TEST(ThermalStateTest, HotAtOrAboveAThrottlingTripPointOfAnEnabledZone) {
  // Temperatures are in thousandths of a degree Celsius, as sysfs gives them, so "95000" is 95
  // degrees. An empty mode leaves the mode file out, and such a zone still counts as enabled. Trip
  // points at or below 0 are ignored, while a valid one after them still counts: 95000 is hot
  // against 90000 although trip 0 says 0.
  const struct {
    std::string_view what, temp, mode;
    std::vector<std::pair<std::string_view, std::string_view>> trips;  // type, temperature
    bool hot;
  } cases[]{
      {"above a passive trip", "95000", "enabled", {{"passive", "90000"}}, true},
      {"below it", "85000", "enabled", {{"passive", "90000"}}, false},
      {"exactly at it", "90000", "", {{"passive", "90000"}}, true},
      {"above an active trip only", "95000", "", {{"active", "50000"}}, false},
      {"above the second, critical trip",
       "99000",
       "",
       {{"active", "100000"}, {"critical", "98000"}},
       true},
      {"a disabled zone", "95000", "disabled", {{"hot", "90000"}}, false},
      {"no trip points", "120000", "enabled", {}, false},
      {"a passive trip at 0", "30000", "", {{"passive", "0"}}, false},
      {"a passive trip below 0", "30000", "", {{"passive", "-273000"}, {"hot", "90000"}}, false},
      {"a hot trip after one at 0", "95000", "", {{"passive", "0"}, {"hot", "90000"}}, true},
  };
  for (const auto& [what, temp, mode, trips, hot] : cases) {
    SCOPED_TRACE(what);
    const SysfsTree sysfs;
    // At 30000 against 90000 this zone is never hot itself, so the answer has to come from zone 1,
    // and a reader that looked at zone 0 alone would fail the hot cases.
    sysfs.put("class/thermal/thermal_zone0/temp", "30000");  // a cool zone beside it
    sysfs.put("class/thermal/thermal_zone0/trip_point_0_type", "passive");
    sysfs.put("class/thermal/thermal_zone0/trip_point_0_temp", "90000");
    const std::string zone = "class/thermal/thermal_zone1/";
    sysfs.put(zone + "temp", temp);
    if (!mode.empty()) sysfs.put(zone + "mode", mode);
    // The position in the list becomes the number in the file name. In the case with two trips,
    // 99000 lies below the active trip 0 at 100000 but above the critical trip 1 at 98000, so the
    // reader must go on past the first.
    for (std::size_t i = 0; i < trips.size(); ++i) {
      const std::string trip = zone + "trip_point_" + std::to_string(i);
      sysfs.put(trip + "_type", trips[i].first);
      sysfs.put(trip + "_temp", trips[i].second);
    }
    EXPECT_EQ(runningHot(sysfs.root()), hot);
  }
  // The temporary tree lives until the whole expression is done, so its root exists but is empty
  // while runningHot reads it.
  EXPECT_FALSE(runningHot(SysfsTree().root()));
}

// The login manager's object of the caller's session, answering the two properties of idle
// time; served on a thread of its own until the stand-in goes.
class LoginSessionStandIn {
 public:
  // Returns only once the server thread has either taken the bus name or failed, so a client may
  // ask right away. Failure is not thrown, so a test has to check serving() first.
  LoginSessionStandIn(const std::string& address, bool idleHint, std::uint64_t sinceMicroseconds)
      : idleHint_(idleHint),
        since_(sinceMicroseconds),
        server_([this, address] { serve(address); }) {
    // The wait sits in a loop because a condition variable may wake without cause. If the thread
    // finished before this point, the state is no longer starting and nothing waits.
    base::MutexLock held(lock_);
    while (state_ == State::starting) held.wait(started_);
  }
  ~LoginSessionStandIn() {
    {
      const base::MutexLock guard(lock_);
      // The quit is queued on the server's context instead of being called from here. The state
      // turns to serving shortly before the loop runs, and a direct quit in that gap would be
      // lost, leaving the join below to hang. After a failure the thread frees context and loop by
      // itself, so the pointers must not be used then.
      if (state_ == State::serving) g_main_context_invoke(context_, &quit, loop_);
    }
    server_.join();
  }
  LoginSessionStandIn(const LoginSessionStandIn&) = delete;
  LoginSessionStandIn& operator=(const LoginSessionStandIn&) = delete;

  bool serving() {
    const base::MutexLock guard(lock_);
    return state_ == State::serving;
  }

 private:
  // The state leaves starting exactly once, for serving or failed, and does not change again.
  enum class State { starting, serving, failed };

  // The types 'b' and 't' have to match the boolean and the unsigned 64-bit variant that
  // property() returns.
  static constexpr const char* kInterface = R"(<node>
      <interface name='org.freedesktop.login1.Session'>
        <property name='IdleHint' type='b' access='read'/>
        <property name='IdleSinceHintMonotonic' type='t' access='read'/>
      </interface>
    </node>)";

  static gboolean quit(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  }

  // Runs on the server thread, without the lock, since it reads just the const fields set before
  // that thread began. GDBus checks names against the interface above, so a name other than
  // IdleHint can only be IdleSinceHintMonotonic.
  static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* name, GError**, gpointer self) {
    const auto* session = static_cast<const LoginSessionStandIn*>(self);
    if (std::string_view(name) == "IdleHint") return g_variant_new_boolean(session->idleHint_);
    return g_variant_new_uint64(session->since_);
  }

  void serve(const std::string& address) {
    GMainContext* context = g_main_context_new();
    // GDBus delivers calls to an object in the context that was the thread's default when the
    // object was registered. So this push has to come before the registration, or the loop below
    // would never see the calls.
    g_main_context_push_thread_default(context);
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable kTable{
        .method_call = nullptr, .get_property = &property, .set_property = nullptr, .padding = {}};
    // An id of 0 means not registered. A missing connection leads to 0 and that to a null reply
    // below, so each failure falls through to the same clean-up.
    const guint object = connection == nullptr
                             ? 0
                             : g_dbus_connection_register_object(
                                   connection, "/org/freedesktop/login1/session/auto",
                                   info->interfaces[0], &kTable, this, nullptr, nullptr);
    // The name is requested after the object is registered, so a client that finds the name also
    // finds the object behind it.
    GVariant* named =
        object == 0 ? nullptr
                    : g_dbus_connection_call_sync(
                          connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "RequestName",
                          g_variant_new("(su)", "org.freedesktop.login1", 0u),
                          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    {
      // Context, loop and state are set under one lock, so whoever sees serving also sees valid
      // pointers.
      const base::MutexLock guard(lock_);
      context_ = context;
      loop_ = loop;
      state_ = named != nullptr ? State::serving : State::failed;
    }
    started_.notify_all();
    // The loop blocks here until the destructor's quit arrives; after a failure it is skipped and
    // the thread goes straight to the clean-up.
    if (named != nullptr) {
      g_variant_unref(named);
      g_main_loop_run(loop);
    }
    if (object != 0) g_dbus_connection_unregister_object(connection, object);
    if (connection != nullptr) g_object_unref(connection);
    g_dbus_node_info_unref(info);
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  const bool idleHint_;
  const std::uint64_t since_;
  base::Mutex lock_;
  std::condition_variable started_;
  State state_ TARVIK_GUARDED_BY(lock_) = State::starting;
  GMainContext* context_ TARVIK_GUARDED_BY(lock_) = nullptr;
  GMainLoop* loop_ TARVIK_GUARDED_BY(lock_) = nullptr;
  std::thread server_;  // last, so that it starts when everything it uses is made
};

// Uses the clock and the unit of IdleSinceHintMonotonic, so the tests can compute hints from it.
// For example, 12 s and 345,678,901 ns give 12,345,678.
std::uint64_t monotonicMicroseconds() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1'000;
}

TEST(LoginIdleTest, ReadsTheIdleTimeOfTheSessionFromTheLoginManager) {
  const TemporaryFolder folder;
  const testing::PrivateBus bus(folder.path());
  ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
  // 400 s back, or the boot itself on a machine that has not been up that long.
  const std::uint64_t now = monotonicMicroseconds();
  // The smaller value keeps the unsigned now - back from wrapping below zero: after 100 s of
  // uptime back is 100 s and the hint is 0.
  const std::uint64_t back = std::min<std::uint64_t>(now, 400'000'000);
  {
    LoginSessionStandIn session(bus.address(), true, now - back);
    ASSERT_TRUE(session.serving());
    const auto idle = secondsIdle({.busAddress = bus.address()});
    ASSERT_TRUE(idle.has_value());
    // The tolerance covers the time that passes between reading the clock above and secondsIdle
    // reading it.
    EXPECT_NEAR(*idle, static_cast<double>(back) / 1e6, 5.0);
  }
  {
    // The time stamp is the same as before, so the 0.0 can only come from the hint being false.
    LoginSessionStandIn session(bus.address(), false, now - back);
    ASSERT_TRUE(session.serving());
    EXPECT_EQ(secondsIdle({.busAddress = bus.address()}), 0.0);
  }
  {
    // A hint that lies ahead of the clock reads as no idle time.
    LoginSessionStandIn session(bus.address(), true, now + 60'000'000);
    ASSERT_TRUE(session.serving());
    EXPECT_EQ(secondsIdle({.busAddress = bus.address()}), 0.0);
  }
  // The bus answers, but no login manager is on it.
  EXPECT_EQ(secondsIdle({.busAddress = bus.address()}), std::nullopt);
}

TEST(LoginIdleTest, NoBusTellsNothing) {
  const TemporaryFolder folder;
  // This address is well formed but has no socket behind it, while the next cannot be parsed. Both
  // have to give no value, which differs from 0.0, the answer for a user who is active.
  EXPECT_EQ(secondsIdle({.busAddress = "unix:path=" + folder.at("no-bus")}), std::nullopt);
  EXPECT_EQ(secondsIdle({.busAddress = "not an address"}), std::nullopt);
}

TEST(LoginIdleTest, APeerThatNeverAnswersEndsWithTheTimeOut) {
  // A socket that takes connections and never says a word.
  const TemporaryFolder folder;
  GError* failure = nullptr;
  GSocketListener* listener = g_socket_listener_new();
  GSocketAddress* where = g_unix_socket_address_new(folder.at("silent").c_str());
  // Nothing accepts connections from this listener. The kernel still completes the connect from
  // its backlog, so the client gets past connecting and is left waiting for a first reply.
  ASSERT_TRUE(g_socket_listener_add_address(listener, where, G_SOCKET_TYPE_STREAM,
                                            G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &failure));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(secondsIdle({.busAddress = "unix:path=" + folder.at("silent"),
                         .timeOut = std::chrono::milliseconds(300)}),
            std::nullopt);
  // The bound is ten times the time-out, which leaves room for a slow machine but still catches a
  // wait that ignores the 300 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  g_object_unref(where);
  g_socket_listener_close(listener);
  g_object_unref(listener);
}

}  // namespace
}  // namespace platform
