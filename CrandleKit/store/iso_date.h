#ifndef TARVIK_CRANDLEKIT_STORE_ISO_DATE_H_
#define TARVIK_CRANDLEKIT_STORE_ISO_DATE_H_

// A date kept in a JSON file store: ISO 8601 text in UTC with whole seconds and "Z"
// ("2024-01-02T03:04:05Z"). Reading takes "Z" or an offset "±hh:mm" and refuses fractions of a
// second.

#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/json.h"

namespace crandle {

struct IsoDate {
  base::Date date;

  // The text of `date`, its fraction of a second dropped (rounded down).
  std::string text() const;
  static std::optional<IsoDate> parse(std::string_view text);

  friend bool operator==(const IsoDate&, const IsoDate&) = default;
};

}  // namespace crandle

template <>
struct base::JsonCoding<crandle::IsoDate> {
  static Json encode(const crandle::IsoDate& date);
  static crandle::IsoDate decode(const Json& json);
};

#endif  // TARVIK_CRANDLEKIT_STORE_ISO_DATE_H_
