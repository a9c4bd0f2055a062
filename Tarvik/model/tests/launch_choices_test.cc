// The pure choices of a launch: what opens, where a notification click leads, whether the rule
// pack looks old.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Tarvik/model/command_route.h"
#include "Tarvik/model/launch_start.h"
#include "Tarvik/model/rules_age.h"
#include "testing/scoped_env.h"

namespace tarvik {
namespace {

using StartKind = LaunchStart::Kind;

// Once onboarded, the main window stays closed only for a login start with the icon shown; with
// the icon hidden, the window opens even at login. Before that, the first run opens whether or not
// it is a login start, and its stored step is brought into the range 0 to 2: 9 becomes 2 and -3
// becomes 0.
TEST(LaunchStartTest, OnboardingLoginItemAndIconDecideWhatOpens) {
  struct Case {
    bool onboarded;
    std::int64_t step;
    bool login;
    bool showIcon;
    LaunchStart expected;
  };
  const Case cases[] = {
      {true, 0, true, true, {.kind = StartKind::normal, .showMainWindow = false}},
      {true, 0, true, false, {.kind = StartKind::normal, .showMainWindow = true}},
      {true, 0, false, true, {.kind = StartKind::normal, .showMainWindow = true}},
      {false, 2, false, true, {.kind = StartKind::firstRun, .firstRunStep = 2}},
      {false, 2, true, true, {.kind = StartKind::firstRun, .firstRunStep = 2}},
      {false, 9, false, true, {.kind = StartKind::firstRun, .firstRunStep = 2}},
      {false, -3, false, true, {.kind = StartKind::firstRun, .firstRunStep = 0}},
  };
  for (const Case& c : cases) {
    TarvikSettings settings;
    settings.onboarded = c.onboarded;
    settings.firstRunStep = c.step;
    settings.showIcon = c.showIcon;
    EXPECT_EQ(startOrFirstRun(settings, c.login), c.expected)
        << c.onboarded << " " << c.step << " " << c.login << " " << c.showIcon;
  }
}

// The text after the bar is taken as the path, even when it is empty. Identifiers without a bar
// must match exactly, including case, so Scan and startup-many2 lead nowhere.
TEST(CommandRouteTest, EachIdentifierLeadsToItsPlace) {
  using Route = CommandRoute;
  const std::pair<std::string_view, Route> cases[] = {
      {"startup|/L/x.plist", {Route::StartupItem{"/L/x.plist"}}},
      {"startup|", {Route::StartupItem{""}}},
      {"download|/U/d/a.pkg", {Route::Download{"/U/d/a.pkg"}}},
      {"scan", {Route::Scan{}}},
      {"startup-many", {Route::StartupMany{}}},
      {"zzz", {Route::None{}}},
      {"Scan", {Route::None{}}},
      {"startup-many2", {Route::None{}}},
      {"", {Route::None{}}},
  };
  for (const auto& [identifier, route] : cases) {
    EXPECT_EQ(routeCommand(identifier), route) << identifier;
  }
}

class RulesAgeTest : public ::testing::Test {
 protected:
  // The day of a pack is read in the local time zone, so the tests fix it to UTC. tzset makes the
  // C library take up the changed TZ variable.
  void SetUp() override {
    zone_.emplace("TZ", "UTC");
    tzset();
  }
  // The override has to go before tzset runs, or the library would keep UTC for later tests.
  void TearDown() override {
    zone_.reset();
    tzset();
  }

  static RulePack packOf(std::string date) {
    RulePack pack;
    pack.date = std::move(date);
    return pack;
  }

 private:
  std::optional<testing::ScopedEnv> zone_;
};

TEST_F(RulesAgeTest, ThePackDayReadsOnlyAsARealDay) {
  // The number is midnight UTC at the start of 2 January 2025, which holds because SetUp fixed the
  // zone.
  EXPECT_EQ(rulePackDay("2025-01-02"), base::Date::fromUnix(1735776000));
  // Some of these break the form: a one-digit month, text after the day, slashes, a letter in the
  // year. Others have the right form but name no real day, such as 30 February, month 13 or month
  // 0, and must not roll over into a neighbouring month.
  for (std::string_view bad : {"2025-1-02", "2025-01-02T00", "2025/01/02", "2025-02-30",
                               "2025-13-01", "20a5-01-02", "", "2025-00-10"}) {
    EXPECT_EQ(rulePackDay(bad), std::nullopt) << bad;
  }
}

// The limit is strict: exactly 30 days is not old, one second more is. The age runs from the later
// date, so a check on day 2 makes the pack 29 days old on day 31, while a check five days before
// the pack leaves its age at 31. Without a pack, or with a date that cannot be read, the answer is
// no, however late it is.
TEST_F(RulesAgeTest, OldAfterThirtyDaysFromTheLaterOfPackAndCheck) {
  const base::Date packDay = *rulePackDay("2025-01-02");
  const auto at = [&](double days) { return packDay.addingSeconds(days * 86'400); };
  EXPECT_TRUE(rulesLookOld(packOf("2025-01-02"), std::nullopt, at(31)));
  EXPECT_FALSE(rulesLookOld(packOf("2025-01-02"), std::nullopt, at(30))) << "exactly 30 days";
  EXPECT_TRUE(rulesLookOld(packOf("2025-01-02"), std::nullopt, at(30).addingSeconds(1)));
  EXPECT_FALSE(rulesLookOld(packOf("2025-01-02"), at(2), at(31))) << "checked 29 days ago";
  EXPECT_TRUE(rulesLookOld(packOf("2025-01-02"), at(-5), at(31))) << "a check before the pack";
  EXPECT_FALSE(rulesLookOld(packOf("Jan 2"), std::nullopt, at(400)));
  EXPECT_FALSE(rulesLookOld(std::nullopt, std::nullopt, at(400)));
}

}  // namespace
}  // namespace tarvik
