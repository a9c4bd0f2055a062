#ifndef TARVIK_TARVIK_SCREENS_LOGIC_CHECKS_TAB_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_CHECKS_TAB_H_

// The Checks tab's decisions: the rules row's title and status line, when Check Now may run,
// the details of the new-files, schedule and notification rows, the helper row and the rows
// of the ignored items.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Tarvik/model/rule_check.h"
#include "TarvikCore/app/first_run.h"
#include "TarvikCore/app/tarvik_settings.h"
#include "TarvikCore/helper/helper_state.h"
#include "TarvikCore/scan/rule_pack.h"
#include "TarvikCore/scan/schedule.h"
#include "TarvikCore/watch/watch_target.h"
#include "base/date.h"

namespace tarvik::screens {

// "340 rules, from <day>" with a pack, "Rules" without one.
std::string rulesRowTitle(const std::optional<RulePack>& pack);

// The line under the rules row, from the last check since launch (`check`), the settings'
// `lastRuleCheck`, the age line while the pack looks old (rulesAgeLine) and the feed's host;
// none when there is nothing to say. A build without a feed checks nothing, so only the age
// line can show there.
std::optional<std::string> rulesStatusLine(const std::optional<RuleCheck>& check,
                                           std::optional<base::Date> lastRuleCheck,
                                           const std::optional<std::string>& ageLine,
                                           std::string_view host);

// Check Now runs only where the build fetches rules, while rule updates are on and no check it
// started runs.
bool checkNowEnabled(bool fetches, bool ruleUpdates, bool checking);

// The rules switch: bound to the setting where the build fetches rules; else off and
// unavailable, titled without a host, with the reason as its detail.
struct RuleSwitchLook {
  std::string title;
  std::string detail;
  bool on = false;
  bool available = false;

  friend bool operator==(const RuleSwitchLook&, const RuleSwitchLook&) = default;
};
RuleSwitchLook ruleSwitchLook(std::string_view host, bool ruleUpdates);

// The new-files row: its usual line, or a sentence per refused folder (Downloads first),
// joined by one blank.
std::string newFilesDetail(const std::set<WatchFolder>& refused);

// The schedule row: how the schedule works while off, else its name and why it waits.
std::string scheduleDetail(ScheduledScan scheduled, const std::optional<Schedule::Why>& waiting);

// The notification row: the failed request's sentence unless allowed after all, else the
// usual line.
std::string notifyRowDetail(const std::optional<FirstRun::Notify>& notify, bool failed);

// The helper row's detail and the button at its end: Turn On while the helper is not set up
// for this Mac and user. Once it is set up, starting it is the administrator's, so no button.
// While it is not set up and `blockedBy` names a folder that keeps it from serving this Mac
// folder, the line says so before Turn On is tried, and Turn On is unavailable with that
// reason as its help text.
struct HelperRowLook {
  enum class Button { none, turnOn };
  std::string detail;  // the failure's text when there is one, else the state's line
  Button button = Button::none;
  std::optional<std::string> unavailable;  // why the button cannot act; none while it can
};
HelperRowLook helperRowLook(HelperState state, const std::optional<std::string>& error,
                            const std::optional<std::string>& blockedBy = std::nullopt);

// One ignored item: its key and the name it is shown by.
struct IgnoredRow {
  std::string key;
  std::string name;

  friend bool operator==(const IgnoredRow&, const IgnoredRow&) = default;
};
// The rows, by name compared as plain bytes (a capital sorts before a small letter).
std::vector<IgnoredRow> ignoredRows(const std::map<std::string, std::string>& ignored);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_CHECKS_TAB_H_
