#ifndef TARVIK_BASE_DATE_TEXT_H_
#define TARVIK_BASE_DATE_TEXT_H_

// Dates written as texts through ICU, in fixed forms that do not follow the user's language.

#include <string>
#include <string_view>

#include "base/date.h"

namespace base {

// `date` written with the ICU date pattern `pattern` ("yyyy-MM-dd") in the locale en_US_POSIX
// and the time zone the host is in at the moment of the call (TZ, else the system's); empty
// when ICU cannot make the formatter.
std::string posixDateText(Date date, std::string_view pattern);

}  // namespace base

#endif  // TARVIK_BASE_DATE_TEXT_H_
