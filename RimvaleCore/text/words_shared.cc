// The texts that other texts share: counts, sort and source names, refusals, reasons and the
// last-use lines.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "CrandleKit/text/formatting.h"
#include "RimvaleCore/text/word_say.h"
#include "RimvaleCore/text/words.h"

namespace rimvale {
namespace {

using words::counted;
using words::say;

// A fixed length of 24 hours, so `dayCount` measures elapsed time and not calendar dates.
constexpr double kSecondsPerDay = 86400;

// How long ago an event was, as the last-use lines count it.
struct DayCount {
  // `SpanKeys` and the switch in `spanText` mirror these cases, so a new span needs a key and a
  // branch there too.
  enum class Span { today, yesterday, days, months, years };
  Span span;
  std::int64_t number;  // of days, months or years
};

// Turns elapsed time into the coarsest fitting unit, rounding down. 1.9 days is yesterday, 59 days
// stays in days, 60 days becomes 2 months, 729 days is 24 months and 730 days is 2 years. The
// number for days, months or years is thus at least 2, so those texts need no singular.
DayCount dayCount(base::Date event, base::Date now) {
  const double days = std::trunc(now.secondsSince(event) / kSecondsPerDay);
  // Written as a negated test so that NaN is caught along with zero and negative values: an event
  // later than `now` counts as today.
  if (!(days > 0)) return {DayCount::Span::today, 0};
  // Converting a double beyond the range of `std::int64_t` is undefined. The full maximum would
  // round up to 2^63, just out of range; half of it rounds to 2^62, which fits.
  constexpr auto largest = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
  const auto whole = static_cast<std::int64_t>(std::min(days, largest));
  if (whole == 1) return {DayCount::Span::yesterday, 1};
  if (whole < 60) return {DayCount::Span::days, whole};
  if (whole < 730) return {DayCount::Span::months, whole / 30};
  return {DayCount::Span::years, whole / 365};
}

// The five keys of one last-use line, in the order of `DayCount::Span`.
struct SpanKeys {
  WordKey today, yesterday, days, months, years;
};

// The two sets of keys share this method, so opened and used lines switch units at the same ages.
// Today and yesterday take no number.
std::string spanText(const SpanKeys& keys, base::Date event, base::Date now) {
  const DayCount count = dayCount(event, now);
  switch (count.span) {
    case DayCount::Span::today:
      return say(keys.today);
    case DayCount::Span::yesterday:
      return say(keys.yesterday);
    case DayCount::Span::days:
      return say(keys.days, count.number);
    case DayCount::Span::months:
      return say(keys.months, count.number);
    case DayCount::Span::years:
      break;
  }
  return say(keys.years, count.number);
}

constexpr SpanKeys kOpenedKeys{"opened.today", "opened.yesterday", "opened.days", "opened.months",
                               "opened.years"};
constexpr SpanKeys kUsedKeys{"used.today", "used.yesterday", "used.days", "used.months",
                             "used.years"};

// Follows the order of `AppList::Sort`; `sortBy` uses these names too.
constexpr std::array<WordKey, 4> kSortKeys{"sort.name", "sort.size", "sort.lastOpened",
                                           "sort.lastUpdated"};

// Follows the order of `AppSource`. `launcherNote` puts these names inside a sentence, so they
// have to read well both alone and there.
constexpr std::array<WordKey, 10> kSourceKeys{
    "source.appStore",  "source.otherStore", "source.iPhone", "source.steam",
    "source.battleNet", "source.jetBrains",  "source.addOn",  "source.browserExtension",
    "source.apple",     "source.other"};

constexpr std::array<WordKey, 6> kRefusalKeys{"refusal.apple",  "refusal.unsignedAppleID",
                                              "refusal.system", "refusal.ignored",
                                              "refusal.itself", "refusal.notAnID"};

// The keys of the reasons in case order. The cases that `Words::reason` words by themselves
// (a second payload text, a list, three texts) stand at their place with their own key.
constexpr std::array<WordKey, 31> kReasonKeys{
    "reason.theApp",           "reason.exactID",       "reason.declaredInside",
    "reason.longerID",         "reason.group",         "reason.sharedGroup",
    "reason.sharedGroup",      "reason.makerChild",    "reason.makerFolder",
    "reason.linkToBundle",     "reason.crashReport",   "reason.iCloud",
    "reason.documents",        "reason.anotherCopy",   "reason.namedLike",
    "reason.installerFile",    "reason.launchLabel",   "reason.programInside",
    "reason.associatedID",     "reason.receiptListed", "reason.receiptOnly",
    "reason.appleData",        "reason.leftover",      "reason.knownApp",
    "reason.systemExtension",  "reason.dockTile",      "reason.installerOfInstalled",
    "reason.installerUnknown", "reason.receiptRecord", "ext.safari",
    "reason.extensionIn"};

}  // namespace

std::string Words::appsCount(std::int64_t count) {
  return counted("list.countOne", "list.count", count);
}

std::string Words::items(std::int64_t count) { return counted("items.one", "items.count", count); }

std::string Words::sort(AppList::Sort sort) { return words::sayCase(kSortKeys, sort); }

std::string Words::source(AppSource source) { return words::sayCase(kSourceKeys, source); }

std::string Words::refusal(Protection::Refusal refusal) {
  return words::sayCase(kRefusalKeys, refusal);
}

std::string Words::reason(const Reason& reason, std::string_view appName) {
  const auto& payload = reason.payload();
  // Gives an empty text for a missing payload entry instead of reading past the end. The view
  // points into the reason's own payload, so it must not outlive `reason`.
  const auto text = [&payload](std::size_t index) -> std::string_view {
    return index < payload.size() ? std::string_view(payload[index]) : std::string_view();
  };
  switch (reason.kind()) {
    case Reason::Case::declaredInside:
      return say("reason.declaredInside", text(0), appName);
    case Reason::Case::sharedGroup:
    // Both cases list the whole payload; the general path below would show only its first entry.
    case Reason::Case::quodlaneShared:
      return say("reason.sharedGroup", words::listText(payload));
    case Reason::Case::extensionIn:
      return say("reason.extensionIn", text(0), text(1), text(2));
    default:
      break;
  }
  // The case's number is the index, so the table must keep the enum's order. `at` throws for a
  // case beyond the 31 keys, where plain indexing would be undefined.
  const WordKey key = kReasonKeys.at(static_cast<std::size_t>(reason.kind()));
  // `payloadOf` tells which kinds carry a text, so a key without a place for one is not handed an
  // argument.
  if (Reason::payloadOf(reason.kind()) == Reason::Payload::none) return say(key);
  return say(key, text(0));
}

std::optional<std::string> Words::lastOpened(const std::optional<base::Date>& opened,
                                             base::Date now) {
  // No date means no line at all, which the caller can tell apart from an event that happened
  // today.
  if (!opened) return std::nullopt;
  return spanText(kOpenedKeys, *opened, now);
}

std::optional<std::string> Words::lastSeen(const std::optional<LastSeen>& seen, bool open,
                                           base::Date now) {
  // Being open now outranks any record, so this also answers for an app with no recorded use.
  if (open) return say("seen.openNow");
  if (!seen) return std::nullopt;
  switch (seen->kind) {
    case LastSeen::Kind::opened:
      return lastOpened(seen->date, now);
    case LastSeen::Kind::openedRecently:
      // This kind is worded without its date; only `opened` and `used` count the days.
      return say("seen.openedRecently");
    case LastSeen::Kind::used:
      break;
  }
  return spanText(kUsedKeys, seen->date, now);
}

namespace words {

// The three word files take their sizes from here, so they are all written alike.
std::string bytesText(std::int64_t bytes) { return crandle::Formatting::bytes(bytes); }

std::string listText(const std::vector<std::string>& names) {
  // With this return, `Formatting::list` is only called with at least one name.
  if (names.empty()) return "";
  return crandle::Formatting::list(names);
}

}  // namespace words
}  // namespace rimvale
