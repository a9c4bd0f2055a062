#ifndef TARVIK_BASE_DATE_READING_H_
#define TARVIK_BASE_DATE_READING_H_

// Reading dates written as text.

#include <unicode/uversion.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/date.h"
#include "base/mutex.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace base {

// A reader of dates in one fixed pattern (Unicode date-pattern syntax, UTS #35) in the locale
// "en_US_POSIX", strict (not lenient), the zone taken from the text (GMT when the pattern names
// none). Made once and shared: `parse` may be called from several threads at once; each thread
// parses with its own copy of the format, made on its first parse, so parses never wait for
// each other. A thread keeps its copies until it ends.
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
  // The format of the calling thread; null when it could not be copied.
  icu::SimpleDateFormat* threadCopy() const;

  std::uint64_t serial_;  // tells this format's copies from those of other formats
  mutable base::Mutex lock_;
  // The original, copied under `lock_`; never parses itself.
  std::unique_ptr<icu::SimpleDateFormat> format_ TARVIK_PT_GUARDED_BY(lock_);
};

// A feed's date (RFC 822 as RSS feeds write it): what "EEE, dd MMM yyyy HH:mm:ss Z" reads
// (a numeric zone such as +0000), else what "EEE, dd MMM yyyy HH:mm:ss zzz" reads (a zone name
// such as GMT), both FixedDateFormats. The usual form, "Tue, 05 Mar 2024 10:00:00 +0000" or with
// "GMT", with a weekday that fits the date from 1600 on, is read here directly and once: the
// date readers take a lock of the library's, which serializes threads that read many feeds at
// once. Every other text goes to the two readers.
std::optional<Date> parseFeedDate(std::string_view text);

// An internet date-time of RFC 3339 without fractions of a second:
// "YYYY-MM-DDTHH:MM:SS" then "Z" or an offset "+hh:mm" / "-hh:mm". Nothing for any other text
// ("2024-05-14T16:06:50.123Z", "2024-05-14") or for a date that does not exist.
std::optional<Date> parseInternetDate(std::string_view text);

}  // namespace base

#endif  // TARVIK_BASE_DATE_READING_H_
