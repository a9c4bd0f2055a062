// When a scheduled scan is due, and why it waits.

#include "TarvikCore/scan/schedule.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarvik {
namespace {

using Answer = Schedule::Answer;
using Why = Schedule::Why;

constexpr double kHour = 3'600;
constexpr double kDay = 24 * kHour;
// A fixed moment, so no result depends on the clock of the machine running the tests.
const base::Date kNow(800'000'000);

// The defaults describe a cool Mac on mains power that is in use right now, so a case names only
// what differs. An idle of 0 seconds means someone is at the machine.
struct MacState {
  bool battery = false;
  bool lowPower = false;
  bool hot = false;
  double idle = 0;
};

Schedule::Mac mac(MacState state) {
  // The values are passed by position, so their order must match the fields of Schedule::Mac;
  // three of them are bool, and a swap would still compile.
  return Schedule::Mac{state.battery, state.lowPower, state.hot, state.idle};
}

// The cases fix the order of the reasons. Off comes first, then not yet due, low power, battery,
// heat and last someone using the Mac. With battery and low power together the answer is lowPower;
// with battery and heat it is battery. Idle time suffices from 300 seconds on, 299 is too short.
// After two full periods, 48 hours or 14 days, the scan runs even while the Mac is in use.
TEST(ScheduleTest, DueOverTheMacsState) {
  // Left empty: no scheduled scan has run yet. The scan is then due, but it still waits for an
  // idle Mac, as the case with 10 seconds shows.
  const std::optional<double> never;
  const struct {
    std::string_view what;
    ScheduledScan scheduled;
    std::optional<double> ago;  // seconds since the last scheduled scan
    MacState state;
    Answer answer;
  } cases[]{
      {"off, whatever else", ScheduledScan::off, never, {.idle = 1e9}, Answer::wait(Why::off)},
      {"off, overdue and hot",
       ScheduledScan::off,
       30 * kDay,
       {.hot = true},
       Answer::wait(Why::off)},
      {"daily, 23 h, battery",
       ScheduledScan::quickDaily,
       23 * kHour,
       {.battery = true},
       Answer::wait(Why::notYet)},
      {"daily, exactly a day, idle 300",
       ScheduledScan::quickDaily,
       kDay,
       {.idle = 300},
       Answer::run(ScanPlan::quick())},
      {"daily, 25 h, battery",
       ScheduledScan::quickDaily,
       25 * kHour,
       {.battery = true},
       Answer::wait(Why::battery)},
      {"daily, 25 h, battery and low power",
       ScheduledScan::quickDaily,
       25 * kHour,
       {.battery = true, .lowPower = true},
       Answer::wait(Why::lowPower)},
      {"daily, 25 h, battery and hot",
       ScheduledScan::quickDaily,
       25 * kHour,
       {.battery = true, .hot = true},
       Answer::wait(Why::battery)},
      {"daily, 25 h, hot",
       ScheduledScan::quickDaily,
       25 * kHour,
       {.hot = true, .idle = 1e6},
       Answer::wait(Why::hot)},
      {"daily, 25 h, idle 299",
       ScheduledScan::quickDaily,
       25 * kHour,
       {.idle = 299},
       Answer::wait(Why::inUse)},
      {"daily, 25 h, idle 300",
       ScheduledScan::quickDaily,
       25 * kHour,
       {.idle = 300},
       Answer::run(ScanPlan::quick())},
      {"daily, 48 h, idle 0",
       ScheduledScan::quickDaily,
       48 * kHour,
       {},
       Answer::run(ScanPlan::quick())},
      {"weekly, 13 days, idle 0",
       ScheduledScan::fullWeekly,
       13 * kDay,
       {},
       Answer::wait(Why::inUse)},
      {"weekly, 14 days, idle 0",
       ScheduledScan::fullWeekly,
       14 * kDay,
       {},
       Answer::run(ScanPlan::full())},
      {"weekly, 6 days, idle",
       ScheduledScan::fullWeekly,
       6 * kDay,
       {.idle = 1e6},
       Answer::wait(Why::notYet)},
      {"never, idle 10", ScheduledScan::quickDaily, never, {.idle = 10}, Answer::wait(Why::inUse)},
      {"never, idle 600",
       ScheduledScan::quickDaily,
       never,
       {.idle = 600},
       Answer::run(ScanPlan::quick())},
      {"never, nobody known at the machine",
       ScheduledScan::fullWeekly,
       never,
       {.idle = std::numeric_limits<double>::infinity()},
       Answer::run(ScanPlan::full())},
      {"never, low power",
       ScheduledScan::quickDaily,
       never,
       {.lowPower = true, .idle = 600},
       Answer::wait(Why::lowPower)},
      {"last an hour ahead, idle 0",
       ScheduledScan::quickDaily,
       -kHour,
       {},
       Answer::run(ScanPlan::quick())},
      {"last an hour ahead, battery",
       ScheduledScan::quickDaily,
       -kHour,
       {.battery = true},
       Answer::wait(Why::battery)},
  };
  for (const auto& [what, scheduled, ago, state, answer] : cases) {
    SCOPED_TRACE(what);
    // A positive ago puts the last scan before kNow. With -kHour it lies an hour ahead, as after
    // the clock was set back; that counts as due, and use of the Mac does not delay it, though
    // battery power does.
    const std::optional<base::Date> last =
        ago ? std::optional(kNow.addingSeconds(-*ago)) : std::nullopt;
    EXPECT_EQ(Schedule::due(scheduled, last, kNow, mac(state)), answer);
  }
}

TEST(ScheduleTest, AnswersAreEqualByCaseAndPayload) {
  EXPECT_EQ(Answer::run(ScanPlan::quick()), Answer::run(ScanPlan::quick()));
  EXPECT_NE(Answer::run(ScanPlan::quick()), Answer::run(ScanPlan::full()));
  EXPECT_NE(Answer::wait(Why::hot), Answer::wait(Why::inUse));
  // A wait and a run are unequal whatever they carry, even when the run's plan has no folders.
  EXPECT_NE(Answer::wait(Why::off), Answer::run(ScanPlan(ScanPlan::Folders{})));
}

TEST(ScheduleTest, TheChoiceIsStoredAsItsRawText) {
  EXPECT_EQ(base::toJson(ScheduledScan::quickDaily), "quickDaily");
  EXPECT_EQ(base::fromJson<ScheduledScan>(base::Json("fullWeekly")), ScheduledScan::fullWeekly);
  EXPECT_EQ(base::fromJson<ScheduledScan>(base::Json("off")), ScheduledScan::off);
  // "daily" resembles quickDaily but is not one of the stored texts. It is refused, with no
  // fallback to off or to a near match.
  EXPECT_THROW(base::fromJson<ScheduledScan>(base::Json("daily")), base::DecodeError);
  EXPECT_EQ(base::allCases<ScheduledScan>().size(), 3u);
}

}  // namespace
}  // namespace tarvik
