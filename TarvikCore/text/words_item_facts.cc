// Item fact texts: what kind of thing a startup item is, when it runs, who signed it, which app
// or system it belongs to, and the line that joins them.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"
#include "base/date_text.h"

namespace tarvik {
namespace {

using words::say;
using words::sayCounted;

// Describes a startup item in words: what it is, when it runs, who signed it and what it belongs
// to. Words::itemLine joins the results of when, signer and owner into three sentences. For
// launchd items, when turns the trigger into an interval or calendar phrase, and it falls back to
// the item's kind if there is no phrase for it. Calendar fields are placed on real days of a fixed
// year so that the date formatter can supply month names, weekday names and clock times.
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerMinute = 60;
// Calendar times are written on a day of this year; weekdays from 1 February, a Sunday.
constexpr std::int64_t kCalendarYear = 2026;
// Tied to kCalendarYear: the weekday sum below holds only while the first of this month is a
// Sunday, so the two must be changed together.
constexpr std::int64_t kFirstSundayMonth = 2;

// Keeps an absent field apart from a zero one. Minute 0 is a real value, and calendarPhrase
// chooses its wording by which fields are present.
std::optional<std::int64_t> momentField(const Trigger::Calendar& calendar, const char* key) {
  const auto found = calendar.moments.find(key);
  if (found == calendar.moments.end()) return std::nullopt;
  return found->second;
}

// Picks the largest unit that divides evenly: 7200 gives 2 hours, 5400 gives 90 minutes and 90
// stays 90 seconds. Hours must be tried first, since every whole hour is also a whole number of
// minutes.
std::string everyText(std::int64_t seconds) {
  if (seconds % kSecondsPerHour == 0)
    return sayCounted<"when.hours", "when.hours.one">(seconds / kSecondsPerHour);
  if (seconds % kSecondsPerMinute == 0)
    return sayCounted<"when.minutes", "when.minutes.one">(seconds / kSecondsPerMinute);
  return sayCounted<"when.seconds", "when.seconds.one">(seconds);
}

// The phrase of one launchd calendar interval, in the current locale.
std::string calendarPhrase(const Trigger::Calendar& calendar) {
  const auto month = momentField(calendar, "Month");
  const auto day = momentField(calendar, "Day");
  const auto weekday = momentField(calendar, "Weekday");
  const auto hour = momentField(calendar, "Hour");
  const auto minute = momentField(calendar, "Minute");
  // Only the clock time of this moment is used, so the day does not matter. An absent hour or
  // minute counts as 0, and if no moment can be made the time stays empty.
  const auto atTime =
      base::gregorianMoment(kCalendarYear, 1, 1, hour.value_or(0), minute.value_or(0));
  const std::string time = atTime ? base::shortTimeText(*atTime) : std::string();
  // Goes from the most specific phrase to the least. If the month and day give no moment, control
  // falls through to the monthly phrase, which needs only the day number.
  if (month && day) {
    if (const auto onDay = base::gregorianMoment(kCalendarYear, *month, *day, 0, 0)) {
      return say<"when.on">(base::skeletonDateText(*onDay, "dMMM"), time);
    }
  }
  if (day) return say<"when.monthly">(*day, time);
  if (weekday) {
    // Maps a weekday number to a February date. launchd counts both 0 and 7 as Sunday, and both
    // give 1; 3 gives 4, a Wednesday. Adding 7 before the second remainder keeps a negative number
    // in range, so -1 gives 7.
    const std::int64_t sunday = 1 + (*weekday % 7 + 7) % 7;
    if (const auto onDay = base::gregorianMoment(kCalendarYear, kFirstSundayMonth, sunday, 0, 0)) {
      const std::string name = base::skeletonDateText(*onDay, "EEEE");
      if (hour) return say<"when.weekly">(name, time);
      return say<"when.weekday">(name);
    }
  }
  // A minute without an hour repeats hourly, so the number passed is the minute itself. With an
  // hour, or with neither field, the daily phrase is used.
  if (!hour && minute) return sayCounted<"when.hourly", "when.hourly.one">(*minute);
  return say<"when.daily">(time);
}

// `part` ending in one full stop.
std::string asSentence(std::string part) {
  if (!part.ends_with('.')) part += '.';
  return part;
}

}  // namespace

std::string Words::kind(StartupItem::Kind kind) {
  using Kind = StartupItem::Kind;
  switch (kind) {
    case Kind::userAgent:
      return say<"kind.userAgent">();
    case Kind::allUsersAgent:
      return say<"kind.allUsersAgent">();
    case Kind::daemon:
      return say<"kind.daemon">();
    case Kind::appLoginItem:
      return say<"kind.appLoginItem">();
    case Kind::cron:
      return say<"kind.cron">();
    case Kind::loginHook:
      return say<"kind.loginHook">();
    case Kind::kernelExtension:
      return say<"kind.kext">();
    default:
      return say<"kind.systemExtension">();
  }
}

// Only launchd kinds with a trigger get a timing phrase; others are described by their kind.
std::string Words::when(const StartupItem& item) {
  using Kind = StartupItem::Kind;
  const bool launchd =
      item.kind == Kind::userAgent || item.kind == Kind::allUsersAgent || item.kind == Kind::daemon;
  // Login and logout hooks share one kind, so the label tells them apart. This must precede the
  // next line, which would return the login text for both.
  if (item.kind == Kind::loginHook && item.label == "LogoutHook") return say<"kind.logoutHook">();
  if (!launchd || !item.trigger) return kind(item.kind);
  const auto& trigger = item.trigger->value();
  if (const auto* every = std::get_if<Trigger::Every>(&trigger)) return everyText(every->seconds);
  if (const auto* calendar = std::get_if<Trigger::Calendar>(&trigger)) {
    return say<"when.calendar">(calendarPhrase(*calendar));
  }
  if (std::holds_alternative<Trigger::FolderChanges>(trigger)) return say<"when.folder">();
  if (std::holds_alternative<Trigger::OnRequest>(trigger)) return say<"when.request">();
  return kind(item.kind);
}

// The first matching test decides, so the order sets which fact is told. Problems with the item or
// its program come before its signature.
std::string Words::signer(const StartupItem& item) {
  using State = rimvale::SignatureFacts::State;
  if (item.unreadable) return say<"reason.unreadable">();
  if (item.inlineScript) return say<"signer.inline">();
  if (!item.programExists) return say<"reason.missing">();
  if (item.isScript) return say<"signer.script">();
  // Past this line the signature is known to be present, which the switch and the reads below rely
  // on.
  if (!item.signature || item.signature->state == State::unsigned_) return say<"signer.none">();
  switch (item.signature->state) {
    case State::broken:
      return say<"signer.broken">();
    case State::adHoc:
      return say<"signer.adHoc">();
    default:
      break;
  }
  if (item.signature->isApple) return say<"signer.apple">();
  if (const auto name = developer(*item.signature)) return signedBy(*name);
  return signedBy(say<"signer.unknownDeveloper">());
}

// Cuts a certificate name down to the developer: "Developer ID Application: Example (AB12)"
// becomes "Example". With no signer name it returns the team ID, which may itself be absent.
std::optional<std::string> Words::developer(const rimvale::SignatureFacts& signature) {
  if (!signature.signer || signature.signer->empty()) return signature.teamID;
  std::string name = *signature.signer;
  if (const auto colon = name.find(": "); colon != std::string::npos) name.erase(0, colon + 2);
  // Searches from the end, so only the last bracket goes and earlier brackets in the name survive.
  if (const auto open = name.rfind(" ("); open != std::string::npos && name.ends_with(')')) {
    name.erase(open);
  }
  return name;
}

std::string Words::signedBy(std::string_view name) { return say<"signer.by">(name); }

std::string Words::owner(const std::optional<Owner>& owner) {
  if (!owner) return say<"owner.none">();
  switch (owner->kind) {
    case Owner::Kind::homebrew:
      return say<"owner.homebrew">();
    case Owner::Kind::apple:
      return say<"owner.apple">();
    default:
      break;
  }
  // Other kinds are named by `owner->name`; `how` decides whether the text speaks of a team or an
  // app.
  if (owner->how == Owner::How::team) return say<"owner.team">(owner->name);
  return say<"owner.app">(owner->name);
}

// The parts may or may not end in a full stop. asSentence evens that out, so a single space is
// enough between them.
std::string Words::itemLine(const StartupItem& item) {
  return asSentence(when(item)) + " " + asSentence(signer(item)) + " " +
         asSentence(owner(item.owner));
}

}  // namespace tarvik
