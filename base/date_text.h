#ifndef TARVIK_BASE_DATE_TEXT_H_
#define TARVIK_BASE_DATE_TEXT_H_

// Moments written as text with ICU. Unless a locale is named, the locale and time zone are the
// process's current ones (ICU's defaults). Moments are seconds since 1970-01-01 00:00 UTC.
// Safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"

namespace base {

// Makes the ICU locale `locale` ("en_DE") the process's current locale: the one of the texts
// here and of ICU's other work without a named locale (collation). Not safe while another
// thread formats, so a launch sets it before any does.
void setCurrentLocale(std::string_view locale);

// The moment written from the current locale's best pattern for the date-field template
// `skeleton` ("MMMd", "MMMdjmm", "dMMM", "EEEE").
std::string skeletonDateText(double seconds, std::string_view skeleton);

// The time of day of the moment in the current locale's short time style ("9:00 AM").
std::string shortTimeText(double seconds);

// The moment of a day and time in the Gregorian calendar in the current time zone. The
// calendar is lenient, so day 0 or month 13 roll over into the next unit. Nothing when a field
// lies outside the calendar's range.
std::optional<double> gregorianMoment(std::int64_t year, std::int64_t month, std::int64_t day,
                                      std::int64_t hour, std::int64_t minute);

// A day written "yyyy-MM-dd" (read in the fixed POSIX English locale), written in the medium
// date style of the ICU locale `locale`; nothing when the text is not such a day.
std::optional<std::string> mediumDayText(std::string_view isoDay, std::string_view locale);

// `date` written with the ICU date pattern `pattern` ("yyyy-MM-dd") in the locale en_US_POSIX
// and the time zone the host is in at the moment of the call (TZ, else the system's); empty
// when ICU cannot make the formatter.
std::string posixDateText(Date date, std::string_view pattern);

}  // namespace base

#endif  // TARVIK_BASE_DATE_TEXT_H_
