#ifndef TARVIK_TARVIKCORE_APP_TARVIK_SETTINGS_H_
#define TARVIK_TARVIKCORE_APP_TARVIK_SETTINGS_H_

// Every choice the user makes and the few marks kept between launches, stored as the
// application's settings.json.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/scan/schedule.h"
#include "base/date.h"
#include "base/json.h"

namespace tarvik {

struct TarvikSettings {
  bool onboarded = false;                      // the first run is done
  std::int64_t firstRunStep = 0;               // where an unfinished first run resumes: 0, 1 or 2
  bool ruleUpdates = true;                     // newer rule packs are looked for
  bool keepHeld = false;                       // held items never expire
  std::map<std::string, std::string> ignored;  // ignore key to title
  ScheduledScan scheduled = ScheduledScan::off;
  std::optional<base::Date> lastScheduled;  // when the last scheduled scan ran
  bool watchDownloads = true;               // new files in Downloads and on the Desktop are checked
  bool showIcon = true;                     // the status item is shown
  bool readGrants = false;                  // the privacy grant stores are read
  std::optional<base::Date> lastRuleCheck;  // when the rule feed was last asked

  friend bool operator==(const TarvikSettings&, const TarvikSettings&) = default;
};

// Takes out of `settings.ignored` each ignore key of a startup item or a file finding whose path
// does not stay on the Mac (TarvikCore/records/stored_path.h), and gives those keys in order.
// Keys of another form name no path and stay.
std::vector<std::string> setAsideStrayIgnoreKeys(TarvikSettings& settings);

}  // namespace tarvik

// JSON form: one object, the fields in order under their own names, dates as seconds since
// 2001 and left out when absent. Decoding is lenient: a missing or null key takes its default;
// `firstRunStep` outside 0...2 or not an integer, a `scheduled` text naming no case and a bad
// `lastRuleCheck` take their defaults alone; a wrong type in any other field, or a document
// that is no object, fails the whole record. Unknown keys are ignored.
template <>
struct base::JsonCoding<tarvik::TarvikSettings> {
  static Json encode(const tarvik::TarvikSettings& settings);
  static tarvik::TarvikSettings decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_APP_TARVIK_SETTINGS_H_
