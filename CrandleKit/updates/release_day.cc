/*
 * Converts between a count of days since 1970-01-01 in UTC and Gregorian calendar dates, in
 * integer arithmetic. The count is the state the methods here work on: `of` and `fromISO` produce
 * it, `iso` and `date` read it, `adding` shifts it. `civilOf` and `daysOf` are inverses built on
 * the same March-based years and epoch shift, so a change to one needs the matching change in the
 * other. JSON holds the count, not the written date.
 */
#include "CrandleKit/updates/release_day.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace crandle {
namespace {

constexpr double kSecondsPerDay = 86400;
// 400 years of 365 days plus 97 leap days.
constexpr std::int64_t kDaysPer400Years = 146097;
// Days from 0000-03-01, where the civil reckoning below starts its eras, to 1970-01-01.
constexpr std::int64_t kEpochShift = 719468;

struct CivilDay {
  std::int64_t year;
  int month;
  int day;
};

// Division in C++ rounds towards zero, which would put day -1 in era 0; this gives -1. The divisor
// must be positive.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Years run from March, so that the leap day ends a year; one era is 400 years.
CivilDay civilOf(std::int64_t days) {
  // Shifted without overflow: the era first, then the day within it.
  std::int64_t era = floorDivide(days, kDaysPer400Years);
  std::int64_t dayOfEra = days % kDaysPer400Years;
  if (dayOfEra < 0) dayOfEra += kDaysPer400Years;
  // The shift is 4 eras and 135080 days. Both parts of the sum are below one era, so a single
  // carry is enough.
  dayOfEra += kEpochShift % kDaysPer400Years;
  era += kEpochShift / kDaysPer400Years;
  if (dayOfEra >= kDaysPer400Years) {
    dayOfEra -= kDaysPer400Years;
    ++era;
  }
  // Takes out the leap days passed so far, so that dividing by 365 gives the year. For 1970-01-01,
  // `dayOfEra` is 135080 and (135080 - 92 + 3 - 0) / 365 is 369; the day of the year is then 306,
  // the month from March 10 and the day 1. The last term keeps day 146096 in year 399.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Five months from March have 153 days, and the same pattern of lengths starts again in August.
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  // January and February belong to the March-based year before, hence the added 1.
  return CivilDay{.year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0), .month = month, .day = day};
}

// For years that fit comfortably (the parser takes at most six digits).
std::int64_t daysOf(const CivilDay& civil) {
  const std::int64_t year = civil.year - (civil.month <= 2 ? 1 : 0);
  const std::int64_t era = floorDivide(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t monthFromMarch = civil.month > 2 ? civil.month - 3 : civil.month + 9;
  // The days before the month: 31 for April (1), 61 for May (2).
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + civil.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPer400Years + dayOfEra - kEpochShift;
}

bool isLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// `month` must be 1 to 12, as it indexes the table; `fromISO` checks this first.
int daysInMonth(std::int64_t year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// A decimal number of ASCII digits with at most one leading "+"; the pieces are short, so
// nothing here can overflow.
std::optional<std::int64_t> numberOf(std::string_view piece) {
  // A lone "+" and a second "+" are both refused.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Two hyphens in a row give an empty piece, which `numberOf` refuses. The pieces point into
// `text`.
std::vector<std::string_view> hyphenPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t hyphen = text.find('-', start);
    pieces.push_back(text.substr(start, hyphen - start));
    if (hyphen == std::string_view::npos) return pieces;
    start = hyphen + 1;
  }
}

}  // namespace

ReleaseDay ReleaseDay::of(base::Date date) {
  // Rounds down, so one second before 1970 is day -1, not 0.
  const double days = std::floor(date.unixSeconds() / kSecondsPerDay);
  if (std::isnan(days)) return ReleaseDay{};
  // 2^63 is exact as a double, but the largest int64 is not. Casting a value outside the range is
  // undefined, so both ends are held first; -2^63 itself fits.
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (days >= kLimit) return ReleaseDay{std::numeric_limits<std::int64_t>::max()};
  if (days < -kLimit) return ReleaseDay{std::numeric_limits<std::int64_t>::min()};
  return ReleaseDay{static_cast<std::int64_t>(days)};
}

std::optional<ReleaseDay> ReleaseDay::fromISO(std::string_view text) {
  // With two hyphens and at least one character each for month and day, six are left for the year,
  // which keeps `daysOf` far from overflow.
  if (text.size() != 10) return std::nullopt;
  const auto pieces = hyphenPieces(text);
  if (pieces.size() != 3) return std::nullopt;
  const auto year = numberOf(pieces[0]);
  const auto month = numberOf(pieces[1]);
  const auto day = numberOf(pieces[2]);
  if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1) {
    return std::nullopt;
  }
  if (*day > daysInMonth(*year, static_cast<int>(*month))) return std::nullopt;
  return ReleaseDay{daysOf(
      CivilDay{.year = *year, .month = static_cast<int>(*month), .day = static_cast<int>(*day)})};
}

std::string ReleaseDay::iso() const {
  const CivilDay civil = civilOf(daysSince1970);
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(civil.year),
                civil.month, civil.day);
  return text;
}

base::Date ReleaseDay::date() const {
  // Multiplied as doubles, so a day near the end of the range cannot overflow an integer.
  return base::Date::fromUnix(static_cast<double>(daysSince1970) * kSecondsPerDay);
}

ReleaseDay ReleaseDay::adding(std::int64_t days) const {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(daysSince1970, days, &sum)) return ReleaseDay{sum};
  // A sum overflows only when both numbers have the same sign, so the sign of `days` tells which
  // end to stop at.
  return ReleaseDay{days < 0 ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max()};
}

}  // namespace crandle

base::Json base::JsonCoding<crandle::ReleaseDay>::encode(const crandle::ReleaseDay& day) {
  return JsonObjectWriter().field("daysSince1970", day.daysSince1970).take();
}

crandle::ReleaseDay base::JsonCoding<crandle::ReleaseDay>::decode(const Json& json) {
  // The field name must stay the same as in `encode`, or days already written no longer read.
  return crandle::ReleaseDay{JsonObjectReader(json).required<std::int64_t>("daysSince1970")};
}
