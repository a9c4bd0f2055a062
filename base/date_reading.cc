/*
 * Turns date texts into Date values along two routes. Texts in a fixed layout are taken apart by
 * position, each field checked and the zone offset subtracted to reach UTC; other feed dates fall
 * through to ICU formats. A FixedDateFormat holds one original that is only cloned, and a
 * thread-local map keyed by serial number gives each thread its own copy to parse with. Text that
 * fits no accepted form yields an empty optional.
 */
#include "base/date_reading.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <atomic>
#include <chrono>
#include <unordered_map>

namespace base {
namespace {

// Reads exactly `count` decimal digits; a sign, a space or too short a text gives nothing. Callers
// ask for at most four, so the value stays within 9999.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The seconds east of UTC of "Z" or "±hh:mm"; nothing for anything else.
std::optional<int> zoneOffset(std::string_view zone) {
  if (zone == "Z") return 0;
  if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return std::nullopt;
  const auto hours = digits(zone, 1, 2), minutes = digits(zone, 4, 2);
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  // West of Greenwich is negative: "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
  return (zone[0] == '-' ? -1 : 1) * (*hours * 3600 + *minutes * 60);
}

// Serials, unlike addresses, are not handed out again, so a new format can't pick up a thread's
// leftover copy of a destroyed one.
std::atomic<std::uint64_t> nextSerial{0};

// The seconds east of UTC of "GMT" or "±hhmm"; nothing for anything else.
std::optional<int> feedZoneOffset(std::string_view zone) {
  if (zone == "GMT") return 0;
  if (zone.size() != 5 || (zone[0] != '+' && zone[0] != '-')) return std::nullopt;
  const auto hours = digits(zone, 1, 2), minutes = digits(zone, 3, 2);
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return (zone[0] == '-' ? -1 : 1) * (*hours * 3600 + *minutes * 60);
}

// The index of `name` in `names`, or nothing.
template <std::size_t N>
std::optional<unsigned> indexIn(const std::array<std::string_view, N>& names,
                                std::string_view name) {
  for (unsigned i = 0; i < N; ++i)
    if (names[i] == name) return i;
  return std::nullopt;
}

// "Ddd, DD Mmm YYYY HH:MM:SS ZONE" exactly as the feed readers read it; nothing for a text they
// might read otherwise (other spacing, names or digits, a weekday that does not fit, a year
// before the Gregorian calendar held everywhere).
std::optional<Date> commonFeedDate(std::string_view text) {
  using namespace std::chrono;
  static constexpr std::array<std::string_view, 7> kDays{"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
  static constexpr std::array<std::string_view, 12> kMonths{
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The shortest text, with "GMT", has 26 characters before the zone and 3 in it; testing the size
  // first keeps the fixed indexes in range.
  if (text.size() < 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
      text[16] != ' ' || text[19] != ':' || text[22] != ':' || text[25] != ' ')
    return std::nullopt;
  const auto weekdayIndex = indexIn(kDays, text.substr(0, 3));
  const auto monthIndex = indexIn(kMonths, text.substr(8, 3));
  const auto d = digits(text, 5, 2), y = digits(text, 12, 4);
  const auto h = digits(text, 17, 2), mi = digits(text, 20, 2), s = digits(text, 23, 2);
  const auto offset = feedZoneOffset(text.substr(26));
  if (!weekdayIndex || !monthIndex || !d || !y || !h || !mi || !s || !offset || *y < 1600 ||
      *h > 23 || *mi > 59 || *s > 59)
    return std::nullopt;
  const year_month_day ymd{year(*y), month(*monthIndex + 1), day(static_cast<unsigned>(*d))};
  // Sunday is 0 in both `kDays` and `c_encoding`, so the indexes compare directly: 5 March 2024
  // gives 2, "Tue".
  if (!ymd.ok() || weekday(sys_days(ymd)).c_encoding() != *weekdayIndex) return std::nullopt;
  // Local time minus its offset is UTC: 10:00:00 +0200 becomes 08:00:00.
  const auto seconds =
      sys_days(ymd).time_since_epoch().count() * 86400LL + *h * 3600LL + *mi * 60LL + *s - *offset;
  return Date::fromUnix(static_cast<double>(seconds));
}

}  // namespace

FixedDateFormat::FixedDateFormat(std::string_view pattern) : serial_(nextSerial++) {
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())),
      icu::Locale("en_US_POSIX"), status);
  // `format_` stays null after a bad pattern, which makes parse return nothing.
  if (U_FAILURE(status)) return;
  // Strict reading refuses 31 February instead of rolling it into March.
  format->setLenient(false);
  format->adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
  format_ = std::move(format);
}

FixedDateFormat::~FixedDateFormat() = default;

icu::SimpleDateFormat* FixedDateFormat::threadCopy() const {
  // A format changes its calendar while it parses, so no two threads may share one.
  thread_local std::unordered_map<std::uint64_t, std::unique_ptr<icu::SimpleDateFormat>> copies;
  // The first lookup inserts a null entry, which the clone then fills; a failed clone leaves it
  // null, so the next parse tries again.
  std::unique_ptr<icu::SimpleDateFormat>& copy = copies[serial_];
  if (!copy) {
    const base::MutexLock guard(lock_);
    copy.reset(format_->clone());
  }
  return copy.get();
}

std::optional<Date> FixedDateFormat::parse(std::string_view text) const {
  if (!format_) return std::nullopt;
  const icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  icu::SimpleDateFormat* format = threadCopy();
  if (format == nullptr) return std::nullopt;
  icu::ParsePosition position(0);
  const UDate milliseconds = format->parse(unicode, position);
  // Both counts are in UTF-16 units, so text left over after the pattern is refused too.
  if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) return std::nullopt;
  return Date::fromUnix(milliseconds / 1000.0);
}

std::optional<Date> parseFeedDate(std::string_view text) {
  static const FixedDateFormat numericZone("EEE, dd MMM yyyy HH:mm:ss Z");
  static const FixedDateFormat namedZone("EEE, dd MMM yyyy HH:mm:ss zzz");
  if (const auto date = commonFeedDate(text)) return date;
  if (const auto date = numericZone.parse(text)) return date;
  return namedZone.parse(text);
}

std::optional<Date> parseInternetDate(std::string_view text) {
  using namespace std::chrono;
  // Twenty characters are the 19 of date and time plus at least "Z".
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
  const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
  if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  const year_month_day ymd{year(*y), month(static_cast<unsigned>(*mo)),
                           day(static_cast<unsigned>(*d))};
  // All that follows the seconds must be the zone, so a fraction such as ".123Z" fails here.
  const std::optional<int> offset = zoneOffset(text.substr(19));
  // `ok()` refuses days such as 2023-02-29 before `sys_days` would turn them into a different
  // date.
  if (!ymd.ok() || !offset) return std::nullopt;
  const auto seconds =
      sys_days(ymd).time_since_epoch().count() * 86400LL + *h * 3600LL + *mi * 60LL + *s - *offset;
  return Date::fromUnix(static_cast<double>(seconds));
}

}  // namespace base
