#include "base/date_text.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace base {

std::string posixDateText(Date date, std::string_view pattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                   pattern.data(), static_cast<std::int32_t>(pattern.size()))),
                               icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) return {};
  // Detected afresh, so a change of the host's zone shows in the next text.
  format.adoptTimeZone(icu::TimeZone::detectHostTimeZone());
  icu::UnicodeString text;
  format.format(date.unixSeconds() * 1000.0, text);
  std::string result;
  text.toUTF8String(result);
  return result;
}

}  // namespace base
