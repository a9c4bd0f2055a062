/*
 * Checks two rules of the date field with tables of cases: when the editor must be given the bound
 * date again, and how date and time formats are joined into the editor's pattern.
 */
#include "CrandleUI/logic/date_field.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(DateFieldTest, TheEditorIsSetOnlyWhenTheDatesDifferAtItsResolution) {
  const CivilMinute shown{2026, 12, 17, 10, 30};
  // Without the time, 10:30 and 23:59 on one day count as equal; with it, a single minute is a
  // difference.
  const struct {
    CivilMinute bound;
    bool time;
    bool needed;
  } cases[] = {
      {shown, false, false},
      {shown, true, false},
      {{2026, 12, 17, 23, 59}, false, false},
      {{2026, 12, 17, 10, 31}, true, true},
      {{2026, 12, 17, 11, 30}, true, true},
      {{2026, 12, 18, 10, 30}, false, true},
      {{2026, 11, 17, 10, 30}, false, true},
      {{2025, 12, 17, 10, 30}, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(editorNeedsDate(shown, c.bound, c.time), c.needed)
        << c.bound.day << " " << c.bound.hour << ":" << c.bound.minute << " " << c.time;
}

TEST(DateFieldTest, ThePatternNeverShowsSecondsOrZones) {
  // Seconds go together with the separator before them, as do milliseconds and the zone letter.
  // Quoted text such as 'h' must survive untouched.
  const struct {
    const char* date;
    const char* time;
    bool withTime;
    const char* pattern;
  } cases[] = {
      {"M/d/yy", "h:mm AP", false, "M/d/yy"},
      {"M/d/yy", "h:mm AP", true, "M/d/yy h:mm AP"},
      {"dd.MM.yy", "HH:mm:ss", true, "dd.MM.yy HH:mm"},
      {"dd.MM.yy", "h:mm:ss AP t", true, "dd.MM.yy h:mm AP"},
      {"yyyy-MM-dd", "HH:mm:ss.zzz", true, "yyyy-MM-dd HH:mm"},
      {"d/M/yyyy", "HH'h'mm", true, "d/M/yyyy HH'h'mm"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dateEditorPattern(c.date, c.time, c.withTime), c.pattern) << c.time;
}

}  // namespace
}  // namespace crandle::ui
