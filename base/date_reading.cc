#include "base/date_reading.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <atomic>
#include <chrono>
#include <unordered_map>

namespace base {
namespace {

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
  return (zone[0] == '-' ? -1 : 1) * (*hours * 3600 + *minutes * 60);
}

std::atomic<std::uint64_t> nextSerial{0};

}  // namespace

FixedDateFormat::FixedDateFormat(std::string_view pattern) : serial_(nextSerial++) {
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())),
      icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) return;
  format->setLenient(false);
  format->adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
  format_ = std::move(format);
}

FixedDateFormat::~FixedDateFormat() = default;

icu::SimpleDateFormat* FixedDateFormat::threadCopy() const {
  // A format changes its calendar while it parses, so no two threads may share one.
  thread_local std::unordered_map<std::uint64_t, std::unique_ptr<icu::SimpleDateFormat>> copies;
  std::unique_ptr<icu::SimpleDateFormat>& copy = copies[serial_];
  if (!copy) {
    const std::lock_guard guard(lock_);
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
  if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) return std::nullopt;
  return Date::fromUnix(milliseconds / 1000.0);
}

std::optional<Date> parseInternetDate(std::string_view text) {
  using namespace std::chrono;
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
  const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
  if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  const year_month_day ymd{year(*y), month(static_cast<unsigned>(*mo)),
                           day(static_cast<unsigned>(*d))};
  const std::optional<int> offset = zoneOffset(text.substr(19));
  if (!ymd.ok() || !offset) return std::nullopt;
  const auto seconds =
      sys_days(ymd).time_since_epoch().count() * 86400LL + *h * 3600LL + *mi * 60LL + *s - *offset;
  return Date::fromUnix(static_cast<double>(seconds));
}

}  // namespace base
