/*
 * Works out the texts and switch states of the Checks tab from settings and the latest results,
 * without keeping or changing anything. Each function answers for one row, and most are a ladder
 * of cases in which the first match wins, so the order of the tests carries the meaning. The
 * ignored items are the exception: they are copied into rows and sorted.
 */
#include "Tarvik/screens/logic/checks_tab.h"

#include <algorithm>

#include "Tarvik/model/date_texts.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

std::string rulesRowTitle(const std::optional<RulePack>& pack) {
  return pack ? Words::rulesInUse(pack->count, dayText(pack->date)) : Words::rulesTitle();
}

std::optional<std::string> rulesStatusLine(const std::optional<RuleCheck>& check,
                                           std::optional<base::Date> lastRuleCheck,
                                           const std::optional<std::string>& ageLine,
                                           std::string_view host) {
  const auto lastChecked = [&]() -> std::optional<std::string> {
    if (!lastRuleCheck) return std::nullopt;
    return Words::lastChecked(relativeDateAndTimeText(*lastRuleCheck));
  };
  // Without a result from this launch, the age line goes before the date of the last check. Once
  // there is a result, the age line is no longer consulted.
  if (host.empty() || !check) return ageLine ? ageLine : lastChecked();
  if (const auto* found = std::get_if<RuleCheck::New>(&check->value)) {
    return Words::rulesNew(found->pack.count, dayText(found->pack.date));
  }
  if (const auto* refused = std::get_if<RuleCheck::Refused>(&check->value)) {
    // A pack that isn't newer is an ordinary outcome, so it reads as a plain last check. Only
    // without a recorded date does the refusal's own sentence stand.
    if (refused->refusal.kind == RulePack::Refusal::Kind::notNewer && lastRuleCheck) {
      return lastChecked();
    }
    return Words::rulesRefused(refused->refusal);
  }
  if (std::holds_alternative<RuleCheck::Offline>(check->value)) return Words::rulesOffline(host);
  return Words::rulesNotSetUp();
}

bool checkNowEnabled(bool fetches, bool ruleUpdates, bool checking) {
  return fetches && ruleUpdates && !checking;
}

RuleSwitchLook ruleSwitchLook(std::string_view host, bool ruleUpdates) {
  // The stored setting is ignored without a host: the switch shows off even if `ruleUpdates` is
  // true.
  if (host.empty())
    return {.title = Words::ruleUpdatesNone(),
            .detail = Words::rulesNoFeed(),
            .on = false,
            .available = false};
  return {.title = Words::ruleUpdates(host),
          .detail = Words::ruleUpdatesLine(),
          .on = ruleUpdates,
          .available = true};
}

std::string newFilesDetail(const std::set<WatchFolder>& refused) {
  if (refused.empty()) return Words::watchDownloadsLine();
  std::string detail;
  // The fixed list sets the order of the sentences, whatever order the set keeps. A refused folder
  // not in this list adds no text.
  for (const WatchFolder folder : {WatchFolder::downloads, WatchFolder::desktop}) {
    if (!refused.contains(folder)) continue;
    if (!detail.empty()) detail += ' ';
    detail += Words::cantRead(folder);
  }
  return detail;
}

std::string scheduleDetail(ScheduledScan scheduled, const std::optional<Schedule::Why>& waiting) {
  if (scheduled == ScheduledScan::off) return Words::scheduleDetail();
  return Words::scheduleLine(scheduled, waiting);
}

std::string notifyRowDetail(const std::optional<FirstRun::Notify>& notify, bool failed) {
  // An empty `notify` also differs from `allowed`, so a failure is told while the state is still
  // unknown.
  if (failed && notify != FirstRun::Notify::allowed) return Words::notifyFailed();
  return Words::setupNotifyLine();
}

HelperRowLook helperRowLook(HelperState state, const std::optional<std::string>& error,
                            const std::optional<std::string>& blockedBy) {
  using Button = HelperRowLook::Button;
  const bool off = state == HelperState::off;
  const std::optional<std::string> notServed =
      off && blockedBy ? std::optional(Words::helperNotServed(*blockedBy)) : std::nullopt;
  // An error goes before the blocking folder, which goes before the state's line. The button stays
  // `turnOn` when blocked; `unavailable` is what tells the caller to disable it.
  return {.detail = error.value_or(notServed.value_or(Words::helperLine(state))),
          .button = off ? Button::turnOn : Button::none,
          .unavailable = notServed};
}

std::vector<IgnoredRow> ignoredRows(const std::map<std::string, std::string>& ignored) {
  std::vector<IgnoredRow> rows;
  rows.reserve(ignored.size());
  for (const auto& [key, name] : ignored) rows.push_back({key, name});
  // The map hands its rows over by key, and a stable sort keeps that order among equal names: keys
  // "a" and "b" both named "Tool" stay a, b.
  std::ranges::stable_sort(rows, {}, &IgnoredRow::name);
  return rows;
}

}  // namespace tarvik::screens
