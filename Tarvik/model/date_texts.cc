/*
 * Turns moments into short display texts: the public functions that take a date for writing pick a
 * style, and `written` runs it through a cached ICU formatter. Questions such as which year a date
 * falls in take a second path, which builds a new ICU calendar for each call. Both paths read the
 * display locale and ICU's default zone anew each time, so a change of either shows in the next
 * text. ICU failures come back as null, 0 or -1 inside and are never thrown.
 */
#include "Tarvik/model/date_texts.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <map>
#include <memory>

#include "CrandleKit/text/formatting.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
// Being under seven days, it keeps a past date from showing the reference's own weekday name from
// a week before.
constexpr double kWeekdayAge = 518400.0;  // six days, in seconds

// The style of a formatter: a fixed date and time style, or a template for the locale's best
// pattern.
enum class Style {
  dateAndTime,
  relativeDateAndTime,
  time,
  weekday,
  monthAndDay,
  monthAndYear,
  yearMonthAndDay
};

const char* skeletonOf(Style style) {
  switch (style) {
    case Style::weekday:
      return "EEE";
    case Style::monthAndDay:
      return "MMMd";
    case Style::monthAndYear:
      return "yMMM";
    case Style::yearMonthAndDay:
      return "yMMMd";
    case Style::time:
    case Style::dateAndTime:
    case Style::relativeDateAndTime:
      break;
  }
  // These styles have no skeleton; `makeFormat` must return for them before it builds a pattern,
  // as it would pass this null on.
  return nullptr;
}

std::unique_ptr<icu::DateFormat> makeFormat(Style style, const icu::Locale& locale) {
  if (style == Style::dateAndTime) {
    return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
  }
  if (style == Style::relativeDateAndTime) {
    return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMediumRelative, icu::DateFormat::kShort, locale));
  }
  if (style == Style::time) {
    return std::unique_ptr<icu::DateFormat>(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
  }
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return nullptr;
  // The skeleton only names the fields; the generator orders and punctuates them for the locale,
  // so "MMMd" becomes "MMM d" in US English and "d MMM" in British.
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString(skeletonOf(style)), status);
  if (U_FAILURE(status)) return nullptr;
  auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  if (U_FAILURE(status)) return nullptr;
  return format;
}

std::string currentZoneId() {
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString id;
  zone->getID(id);
  std::string text;
  id.toUTF8String(text);
  return text;
}

// This thread's formatter of `style` in the display locale and the current zone.
icu::DateFormat* formatOf(Style style) {
  // ICU formatters must not be shared between threads unguarded, so each thread fills its own map
  // and needs no lock.
  thread_local std::map<std::string, std::unique_ptr<icu::DateFormat>> formats;
  const std::string locale = crandle::Formatting::locale();
  const std::string zone = currentZoneId();
  std::string key = locale + '\n' + zone + '\n' + std::to_string(static_cast<int>(style));
  auto found = formats.find(key);
  if (found == formats.end()) {
    auto format = makeFormat(style, icu::Locale(locale.c_str()));
    if (format != nullptr) {
      // The formatter takes ownership of the zone passed here.
      format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    }
    // A null formatter is stored too, so a failed style is not tried again on this thread under
    // the same key.
    found = formats.emplace(std::move(key), std::move(format)).first;
  }
  return found->second.get();
}

std::string written(Style style, base::Date date) {
  const double seconds = date.unixSeconds();
  icu::DateFormat* format = formatOf(style);
  // Covers infinities and NaN as well as a formatter that could not be made.
  if (!std::isfinite(seconds) || format == nullptr) return {};
  icu::UnicodeString text;
  format->format(seconds * kMillisecondsPerSecond, text);
  std::string result;
  text.toUTF8String(result);
  return result;
}

// The calendar of the current zone at `date`; nothing when ICU cannot make one.
std::unique_ptr<icu::Calendar> calendarAt(base::Date date) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::Locale(crandle::Formatting::locale().c_str()), status));
  if (U_FAILURE(status)) return nullptr;
  calendar->setTime(date.unixSeconds() * kMillisecondsPerSecond, status);
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

// Whole calendar days from `date` to now in the current zone (0 today, 1 yesterday).
int daysBeforeToday(base::Date date) {
  auto calendar = calendarAt(date);
  if (calendar == nullptr) return -1;
  UErrorCode status = U_ZERO_ERROR;
  // Counting from the date's midnight gives calendar days, not 24-hour spans: from 23:00 yesterday
  // to 01:00 now is two hours, but 25 hours from that midnight, so 1.
  calendar->set(UCAL_HOUR_OF_DAY, 0);
  calendar->set(UCAL_MINUTE, 0);
  calendar->set(UCAL_SECOND, 0);
  calendar->set(UCAL_MILLISECOND, 0);
  const UDate today = icu::Calendar::getNow();
  const int days = calendar->fieldDifference(today, UCAL_DATE, status);
  // -1 is neither today nor yesterday, so the caller leaves the text's case alone.
  return U_FAILURE(status) ? -1 : days;
}

// The field of `date`'s calendar; 0 when ICU cannot tell.
int fieldOf(base::Date date, UCalendarDateFields field) {
  auto calendar = calendarAt(date);
  if (calendar == nullptr) return 0;
  UErrorCode status = U_ZERO_ERROR;
  const int value = calendar->get(field, status);
  return U_FAILURE(status) ? 0 : value;
}

int yearOf(base::Date date) { return fieldOf(date, UCAL_EXTENDED_YEAR); }

std::string withLowerFirstLetter(const std::string& text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  if (unicode.isEmpty()) return text;
  // Steps over one whole code point, so a letter stored as a surrogate pair is not cut in half.
  const std::int32_t firstLength = unicode.moveIndex32(0, 1);
  icu::UnicodeString first(unicode, 0, firstLength);
  // Lower-casing follows the locale, as Turkish turns "I" into a dotless letter. It may change the
  // length of `first`, so the rest is taken by `firstLength` from the untouched original.
  first.toLower(icu::Locale(crandle::Formatting::locale().c_str()));
  std::string result;
  first.append(unicode, firstLength, unicode.length() - firstLength).toUTF8String(result);
  return result;
}

}  // namespace

std::string dateAndTimeText(base::Date date) { return written(Style::dateAndTime, date); }

std::string relativeDateAndTimeText(base::Date date) {
  const std::string text = written(Style::relativeDateAndTime, date);
  // Returns the empty text before a calendar is set to a moment that is not finite.
  if (!std::isfinite(date.unixSeconds())) return text;
  const int days = daysBeforeToday(date);
  return days == 0 || days == 1 ? withLowerFirstLetter(text) : text;
}

std::string dayText(std::string_view day) { return Words::mediumDay(day); }

std::string shortDateText(base::Date date, base::Date reference) {
  // A date after the reference gives a negative span and so a weekday too. Five days before is
  // 432000 seconds, a weekday; exactly six days is not.
  if (reference.secondsSince(date) < kWeekdayAge) return written(Style::weekday, date);
  if (yearOf(date) == yearOf(reference)) return written(Style::monthAndDay, date);
  return written(Style::monthAndYear, date);
}

std::string accessTimeText(base::Date date) { return written(Style::time, date); }

std::string accessDayText(base::Date date, base::Date reference) {
  return written(yearOf(date) == yearOf(reference) ? Style::monthAndDay : Style::yearMonthAndDay,
                 date);
}

bool sameDay(base::Date a, base::Date b) {
  // The year must match as well, since day 60 comes round in every year.
  return yearOf(a) == yearOf(b) && fieldOf(a, UCAL_DAY_OF_YEAR) == fieldOf(b, UCAL_DAY_OF_YEAR);
}

}  // namespace tarvik
