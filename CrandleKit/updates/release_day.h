#ifndef TARVIK_CRANDLEKIT_UPDATES_RELEASE_DAY_H_
#define TARVIK_CRANDLEKIT_UPDATES_RELEASE_DAY_H_

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/json.h"

namespace crandle {

// A calendar day as whole days since 1970-01-01 in UTC, so that days compare and store the
// same whatever the time zone. Days are reckoned in the proleptic Gregorian calendar. Ordered
// and hashed by the count.
struct ReleaseDay {
  std::int64_t daysSince1970 = 0;

  // The day that holds `date` in UTC: the seconds since 1970 divided by 86,400, rounded down
  // (1969-12-31T23:59Z is day -1). A date that is not finite or lies beyond the range of the
  // count gives the nearest end of the range; NaN gives day 0.
  static ReleaseDay of(base::Date date);
  // The day of a "YYYY-MM-DD" text: exactly ten characters, three pieces between hyphens, each
  // a decimal number of ASCII digits with at most one leading "+", forming a date that exists
  // (years from 1 on). Nothing for any other text: "2024-1-01", "2024-01-01 ", "2024--1-01".
  static std::optional<ReleaseDay> fromISO(std::string_view text);

  // "%04d-%02d-%02d" of the day's year, month and day.
  std::string iso() const;
  std::string description() const { return iso(); }
  // The midnight that starts the day.
  base::Date date() const;
  // The day `days` later (earlier when negative); the count stops at the ends of its range.
  ReleaseDay adding(std::int64_t days) const;

  friend auto operator<=>(const ReleaseDay&, const ReleaseDay&) = default;
};

}  // namespace crandle

template <>
struct std::hash<crandle::ReleaseDay> {
  std::size_t operator()(crandle::ReleaseDay day) const {
    return std::hash<std::int64_t>()(day.daysSince1970);
  }
};

// JSON form: exactly {"daysSince1970": n}; decoding needs that key holding a whole number.
template <>
struct base::JsonCoding<crandle::ReleaseDay> {
  static Json encode(const crandle::ReleaseDay& day);
  static crandle::ReleaseDay decode(const Json& json);
};

#endif  // TARVIK_CRANDLEKIT_UPDATES_RELEASE_DAY_H_
