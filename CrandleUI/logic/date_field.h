#ifndef TARVIK_CRANDLEUI_LOGIC_DATE_FIELD_H_
#define TARVIK_CRANDLEUI_LOGIC_DATE_FIELD_H_

// The date field's rules, without Qt: when the editor is set from the owner's date, and the
// editor's pattern (day, month and year, with or without hours and minutes).

#include <string>
#include <string_view>

namespace crandle::ui {

// A point in time as the user's calendar and clock write it, to the minute.
struct CivilMinute {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;

  friend bool operator==(const CivilMinute&, const CivilMinute&) = default;
};

// Whether the editor showing `shown` must be set to `bound`: only when the two differ at the
// editor's resolution (minutes with `time`, days without), so an edit under way is left alone
// and a bound date with seconds is not cut to what the editor shows.
bool editorNeedsDate(const CivilMinute& shown, const CivilMinute& bound, bool time);

// The editor's display pattern in Qt's date-time pattern letters: `date` alone, or `date`, a
// space and `time` with `withTime`. Seconds, their fractions and time zones are taken out of
// `time`, each with the separator in front of it.
std::string dateEditorPattern(std::string_view date, std::string_view time, bool withTime);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_DATE_FIELD_H_
