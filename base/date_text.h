#ifndef TARVIK_BASE_DATE_TEXT_H_
#define TARVIK_BASE_DATE_TEXT_H_

// Reading dates written as text.

#include <unicode/uversion.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/date.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace base {

// A reader of dates in one fixed pattern (Unicode date-pattern syntax, UTS #35) in the locale
// "en_US_POSIX", strict (not lenient), the zone taken from the text (GMT when the pattern names
// none). Made once and shared: `parse` may be called from several threads at once.
class FixedDateFormat {
 public:
  explicit FixedDateFormat(std::string_view pattern);
  ~FixedDateFormat();
  FixedDateFormat(const FixedDateFormat&) = delete;
  FixedDateFormat& operator=(const FixedDateFormat&) = delete;

  // The date when the pattern reads the whole of `text`; nothing otherwise, or when the
  // pattern did not compile.
  std::optional<Date> parse(std::string_view text) const;

 private:
  mutable std::mutex lock_;
  std::unique_ptr<icu::SimpleDateFormat> format_;
};

// An internet date-time of RFC 3339 without fractions of a second:
// "YYYY-MM-DDTHH:MM:SS" then "Z" or an offset "+hh:mm" / "-hh:mm". Nothing for any other text
// ("2024-05-14T16:06:50.123Z", "2024-05-14") or for a date that does not exist.
std::optional<Date> parseInternetDate(std::string_view text);

}  // namespace base

#endif  // TARVIK_BASE_DATE_TEXT_H_
