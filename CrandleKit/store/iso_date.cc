#include "CrandleKit/store/iso_date.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace crandle {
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

}  // namespace

std::string IsoDate::text() const {
  using namespace std::chrono;
  const auto seconds = static_cast<std::int64_t>(std::floor(date.unixSeconds()));
  const sys_seconds moment{std::chrono::seconds(seconds)};
  const auto day = floor<days>(moment);
  const year_month_day ymd(day);
  const hh_mm_ss time(moment - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::optional<IsoDate> IsoDate::parse(std::string_view text) {
  using namespace std::chrono;
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
  const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
  if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  const year_month_day ymd{year(*y), month(static_cast<unsigned>(*mo)),
                           day(static_cast<unsigned>(*d))};
  if (!ymd.ok()) return std::nullopt;
  int offset = 0;
  const std::string_view zone = text.substr(19);
  if (zone != "Z") {
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') {
      return std::nullopt;
    }
    const auto oh = digits(zone, 1, 2), om = digits(zone, 4, 2);
    if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
    offset = (zone[0] == '-' ? -1 : 1) * (*oh * 3600 + *om * 60);
  }
  const auto seconds =
      sys_days(ymd).time_since_epoch().count() * 86400LL + *h * 3600LL + *mi * 60LL + *s - offset;
  return IsoDate{base::Date::fromUnix(static_cast<double>(seconds))};
}

}  // namespace crandle

base::Json base::JsonCoding<crandle::IsoDate>::encode(const crandle::IsoDate& date) {
  return date.text();
}

crandle::IsoDate base::JsonCoding<crandle::IsoDate>::decode(const Json& json) {
  if (!json.is_string()) throw DecodeError("expected an ISO 8601 date");
  const auto date = crandle::IsoDate::parse(json.get<std::string>());
  if (!date) throw DecodeError("not an ISO 8601 date in whole seconds");
  return *date;
}
