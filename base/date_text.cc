/*
 * Formats moments through ICU and, in the other direction, computes a moment from calendar fields.
 * Callers work in seconds while ICU counts milliseconds, so values are scaled on the way in and
 * out. Formatters and calendars are built anew in each call, so the functions share only ICU's
 * default locale and time zone, of which setCurrentLocale changes the locale. When ICU can't build
 * a formatter, the result is an empty string or an empty optional.
 */
#include "base/date_text.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <limits>
#include <memory>
#include <string>

namespace base {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

std::string utf8Of(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// A null format gives an empty text, so a caller can pass on what an ICU factory returned without
// testing it.
std::string formatted(const icu::DateFormat* format, double seconds) {
  if (format == nullptr) return {};
  icu::UnicodeString text;
  format->format(seconds * kMillisecondsPerSecond, text);
  return utf8Of(text);
}

bool fitsInt32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

void setCurrentLocale(std::string_view locale) {
  UErrorCode status = U_ZERO_ERROR;
  // A string_view need not end in a null character, which ICU's constructor needs, hence the
  // string.
  icu::Locale::setDefault(icu::Locale(std::string(locale).c_str()), status);
}

std::string skeletonDateText(double seconds, std::string_view skeleton) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::getDefault();
  const std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  // Tested before `generator` is used, since the factory returns null on failure.
  if (U_FAILURE(status)) return {};
  // The skeleton names only the fields; order and punctuation come from the locale: "MMMd" becomes
  // "MMM d" in en_US.
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                    skeleton.data(), static_cast<std::int32_t>(skeleton.size()))),
                                status);
  if (U_FAILURE(status)) return {};
  const icu::SimpleDateFormat format(pattern, locale, status);
  if (U_FAILURE(status)) return {};
  return formatted(&format, seconds);
}

std::string shortTimeText(double seconds) {
  const std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale::getDefault()));
  return formatted(format.get(), seconds);
}

std::optional<double> gregorianMoment(std::int64_t year, std::int64_t month, std::int64_t day,
                                      std::int64_t hour, std::int64_t minute) {
  // ICU takes 32-bit fields, so the range is tested before the casts below could change a value.
  if (!fitsInt32(year) || !fitsInt32(month - 1) || !fitsInt32(day) || !fitsInt32(hour) ||
      !fitsInt32(minute)) {
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(status);
  if (U_FAILURE(status)) return std::nullopt;
  calendar.setLenient(true);
  // A new calendar holds the current time; clearing it zeroes the seconds and milliseconds, which
  // this `set` leaves alone.
  calendar.clear();
  // ICU numbers months from 0, so month 13 arrives as 12 and rolls into January of the next year.
  calendar.set(static_cast<std::int32_t>(year), static_cast<std::int32_t>(month - 1),
               static_cast<std::int32_t>(day), static_cast<std::int32_t>(hour),
               static_cast<std::int32_t>(minute));
  const UDate moment = calendar.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return moment / kMillisecondsPerSecond;
}

std::optional<std::string> mediumDayText(std::string_view isoDay, std::string_view locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat reader(icu::UnicodeString("yyyy-MM-dd"), icu::Locale("en_US_POSIX"),
                               status);
  if (U_FAILURE(status)) return std::nullopt;
  reader.setLenient(false);
  // Reader and writer share UTC; with a writer in New York's zone, midnight UTC on 14 May would
  // print as 13 May.
  reader.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(isoDay.data(), static_cast<std::int32_t>(isoDay.size())));
  icu::ParsePosition position(0);
  const UDate day = reader.parse(text, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) return std::nullopt;
  const std::unique_ptr<icu::DateFormat> writer(icu::DateFormat::createDateInstance(
      icu::DateFormat::kMedium, icu::Locale(std::string(locale).c_str())));
  if (writer == nullptr) return std::nullopt;
  writer->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  return formatted(writer.get(), day / kMillisecondsPerSecond);
}

std::string posixDateText(Date date, std::string_view pattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                   pattern.data(), static_cast<std::int32_t>(pattern.size()))),
                               icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) return {};
  // Detected afresh, so a change of the host's zone shows in the next text.
  format.adoptTimeZone(icu::TimeZone::detectHostTimeZone());
  icu::UnicodeString text;
  // Date counts from 2001, ICU from 1970: a Date of 0 is formatted as 978307200000 milliseconds.
  format.format(date.unixSeconds() * 1000.0, text);
  std::string result;
  text.toUTF8String(result);
  return result;
}

}  // namespace base
