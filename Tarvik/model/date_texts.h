#ifndef TARVIK_MODEL_DATE_TEXTS_H_
#define TARVIK_MODEL_DATE_TEXTS_H_

// The short date texts every screen and notice shows. Each writes in the display locale
// (crandle::Formatting::locale) with ICU's current calendar and time zone. Safe on any thread:
// formatters are kept per thread, keyed by locale, zone and style. A date that is not a finite
// moment gives an empty text.

#include <string>
#include <string_view>

#include "base/date.h"

namespace tarvik {

// Medium date and short time: "Jun 15, 2024, 11:47 AM".
std::string dateAndTimeText(base::Date date);

// As `dateAndTimeText`, with the locale's word for today or yesterday in place of the date when
// the date lies on one of those days; then the first letter is lower-cased so the text reads
// inside a sentence ("today at 11:47 AM"). Other days give `dateAndTimeText`'s text.
std::string relativeDateAndTimeText(base::Date date);

// A "yyyy-MM-dd" day in the medium date style ("Mar 5, 2024"), else the input unchanged. This
// is the catalog's day function, so the check texts and the screens write days alike.
std::string dayText(std::string_view day);

// The abbreviated weekday when `date` is less than six days before `reference` (or after it),
// else month and day within the reference's year, else month and year.
std::string shortDateText(base::Date date, base::Date reference);

// The time of day alone, in the short time style: "3:00\u202FPM".
std::string accessTimeText(base::Date date);

// The day without the time: month and day ("Mar 3") when `date` lies in the reference's
// calendar year, else with the year too ("Mar 3, 2023").
std::string accessDayText(base::Date date, base::Date reference);

// Both moments lie on the same calendar day.
bool sameDay(base::Date a, base::Date b);

}  // namespace tarvik

#endif  // TARVIK_MODEL_DATE_TEXTS_H_
