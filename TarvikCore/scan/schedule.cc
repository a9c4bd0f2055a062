/*
 * Decides whether a scheduled scan runs now through a chain of tests in which the first that
 * applies gives the answer, so their order is part of the rule.
 */
#include "TarvikCore/scan/schedule.h"

#include <limits>

namespace tarvik {
namespace {

constexpr double kIdleEnough = 300;

struct Turn {
  ScanPlan plan;
  double interval;  // seconds
};

Turn turnOf(ScheduledScan scheduled) {
  if (scheduled == ScheduledScan::fullWeekly) return {ScanPlan::full(), 604'800};
  return {ScanPlan::quick(), 86'400};
}

}  // namespace

Schedule::Answer Schedule::due(ScheduledScan scheduled, std::optional<base::Date> last,
                               base::Date now, const Mac& mac) {
  if (scheduled == ScheduledScan::off) return Answer::wait(Why::off);
  Turn turn = turnOf(scheduled);
  std::optional<double> elapsed;
  if (last) {
    const double since = now.secondsSince(*last);
    // Infinity passes both interval tests, so a last scan dated in the future does not hold the
    // plan at `notYet`.
    elapsed = since < 0 ? std::numeric_limits<double>::infinity() : since;
    if (*elapsed < turn.interval) return Answer::wait(Why::notYet);
  }
  if (mac.lowPower) return Answer::wait(Why::lowPower);
  if (mac.battery) return Answer::wait(Why::battery);
  if (mac.hot) return Answer::wait(Why::hot);
  if (mac.idle >= kIdleEnough) return Answer::run(std::move(turn.plan));
  // For the daily scan this means 172,800 s or more.
  if (elapsed && *elapsed >= 2 * turn.interval) return Answer::run(std::move(turn.plan));
  return Answer::wait(Why::inUse);
}

}  // namespace tarvik
