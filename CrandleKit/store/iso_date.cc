/*
 * Converts a date to and from the text stored in JSON. text() formats UTC calendar fields, and
 * parse() leaves the reading to base::parseInternetDate. The JSON coding wraps both and reports a
 * failed reading as DecodeError, the error that makes JSONFileStore::read() put a file aside.
 */
#include "CrandleKit/store/iso_date.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "base/date_reading.h"

namespace crandle {

std::string IsoDate::text() const {
  using namespace std::chrono;
  // Floor also rounds down before 1970: -0.5 becomes -1, which is 1969-12-31T23:59:59Z, where the
  // cast alone would give 0.
  const auto seconds = static_cast<std::int64_t>(std::floor(date.unixSeconds()));
  const sys_seconds moment{std::chrono::seconds(seconds)};
  const auto day = floor<days>(moment);
  const year_month_day ymd(day);
  const hh_mm_ss time(moment - day);
  // A four-digit year needs 20 characters and the closing zero.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::optional<IsoDate> IsoDate::parse(std::string_view text) {
  const std::optional<base::Date> date = base::parseInternetDate(text);
  if (!date) return std::nullopt;
  return IsoDate{*date};
}

}  // namespace crandle

base::Json base::JsonCoding<crandle::IsoDate>::encode(const crandle::IsoDate& date) {
  return date.text();
}

crandle::IsoDate base::JsonCoding<crandle::IsoDate>::decode(const Json& json) {
  // Checked before get(), so that JSON of another type is reported as a DecodeError.
  if (!json.is_string()) throw DecodeError("expected an ISO 8601 date");
  const auto date = crandle::IsoDate::parse(json.get<std::string>());
  if (!date) throw DecodeError("not an ISO 8601 date in whole seconds");
  return *date;
}
