#ifndef TARVIK_TARVIKCORE_SCAN_SCHEDULE_H_
#define TARVIK_TARVIKCORE_SCAN_SCHEDULE_H_

#include <optional>
#include <variant>

#include "TarvikCore/scan/scan_plan.h"
#include "base/date.h"
#include "base/enum_table.h"

namespace tarvik {

// The scan the user lets the application run on its own; stored as its raw text.
enum class ScheduledScan {
  off,
  quickDaily,  // a quick scan every 86,400 s
  fullWeekly,  // a full scan every 604,800 s
};

// Whether a scheduled scan should start now. Pure: it depends on nothing but its arguments.
class Schedule {
 public:
  Schedule() = delete;

  // The state of the machine that bears on starting a scan.
  struct Mac {
    bool battery;   // it draws its power from a battery
    bool lowPower;  // it saves power
    bool hot;       // it runs hot enough to be slowed down
    double idle;    // seconds since the user's last input; +infinity when nobody is known to
                    // be at the machine

    friend bool operator==(const Mac&, const Mac&) = default;
  };

  // Why a scheduled scan waits.
  enum class Why { off, notYet, battery, lowPower, hot, inUse };

  // Run a plan now, or wait for a reason.
  class Answer {
   public:
    struct Run {
      ScanPlan plan;
      friend bool operator==(const Run&, const Run&) = default;
    };
    struct Wait {
      Why why;
      friend bool operator==(const Wait&, const Wait&) = default;
    };
    // The cases in this order; the index is the case's position.
    using Case = std::variant<Run, Wait>;

    static Answer run(ScanPlan plan) { return Answer(Run{std::move(plan)}); }
    static Answer wait(Why why) { return Answer(Wait{why}); }

    const Case& value() const { return value_; }

    friend bool operator==(const Answer&, const Answer&) = default;

   private:
    explicit Answer(Case value) : value_(std::move(value)) {}
    Case value_;
  };

  // In this order: `off` waits with `off`. A last scan less than the interval ago waits with
  // `notYet` (a last scan dated ahead of `now` counts as long overdue). Then Low Power Mode,
  // the battery and heat wait, in that order of precedence. Then an idle time of at least
  // 300 s runs the plan, and so does a last scan at least twice the interval ago, even while
  // the Mac is in use; anything else waits with `inUse` (so a Mac never scanned on schedule
  // waits until it has been left alone for 300 s).
  static Answer due(ScheduledScan scheduled, std::optional<base::Date> last, base::Date now,
                    const Mac& mac);
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::ScheduledScan> {
  using Scan = tarvik::ScheduledScan;
  static constexpr std::array entries{std::pair{Scan::off, std::string_view("off")},
                                      std::pair{Scan::quickDaily, std::string_view("quickDaily")},
                                      std::pair{Scan::fullWeekly, std::string_view("fullWeekly")}};
};

#endif  // TARVIK_TARVIKCORE_SCAN_SCHEDULE_H_
