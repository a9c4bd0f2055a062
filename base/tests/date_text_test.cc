// Moments written with ICU in the current locale and time zone.

#include "base/date_text.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace base {
namespace {

// U+202F, which ICU writes before "AM" and "PM" in English.
constexpr std::string_view kNarrowSpace = "\u202f";

// Expected texts depend on locale and zone, so both are fixed before each test and the results do
// not vary with the machine. ICU keeps these defaults for the whole process.
class DateTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    // adoptDefault takes ownership of the new zone, so nothing here deletes it.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York"));
  }
};

TEST_F(DateTextTest, WritesTemplatesInTheCurrentLocaleAndZone) {
  // Moment 0 is midnight UTC on 1 January 1970, which is 7 PM on 31 December in New York.
  EXPECT_EQ(skeletonDateText(0, "MMMd"), "Dec 31");
  // The template names fields, not their order: "dMMM" still gives the month first in en_US.
  EXPECT_EQ(skeletonDateText(86400 * 10, "dMMM"), "Jan 10");
  EXPECT_EQ(skeletonDateText(86400 * 3, "EEEE"), "Saturday");
  EXPECT_EQ(skeletonDateText(0, "MMMdjmm"), "Dec 31, 7:00" + std::string(kNarrowSpace) + "PM");
  EXPECT_EQ(shortTimeText(0), "7:00" + std::string(kNarrowSpace) + "PM");
}

TEST_F(DateTextTest, TheGregorianCalendarRollsOver) {
  const auto newYear = gregorianMoment(2026, 1, 1, 9, 30);
  ASSERT_TRUE(newYear);
  EXPECT_EQ(shortTimeText(*newYear), "9:30" + std::string(kNarrowSpace) + "AM");
  // Day 0 of March is the day before 1 March; likewise month 13 below is January of the next year.
  EXPECT_EQ(skeletonDateText(*gregorianMoment(2026, 3, 0, 0, 0), "dMMM"), "Feb 28");
  EXPECT_EQ(skeletonDateText(*gregorianMoment(2026, 13, 1, 0, 0), "dMMM"), "Jan 1");
  EXPECT_EQ(skeletonDateText(*gregorianMoment(2026, 2, 1, 0, 0), "EEEE"), "Sunday");
  // A day number of 2^40 gives std::nullopt instead of wrapping round to some date.
  EXPECT_EQ(gregorianMoment(2026, 1, std::int64_t{1} << 40, 0, 0), std::nullopt);
}

TEST_F(DateTextTest, MediumDaysOfIsoDays) {
  EXPECT_EQ(mediumDayText("2025-01-15", "en_US"), "Jan 15, 2025");
  EXPECT_EQ(mediumDayText("2025-01-15", "de_DE"), "15.01.2025");
  for (const char* notADay :
       {"2025-13-15", "2025-01-15x", "5287", "", "2025-1-5 ", "2024/06/01", "2024/13/01"}) {
    EXPECT_EQ(mediumDayText(notADay, "en_US"), std::nullopt) << notADay;
  }
}

}  // namespace
}  // namespace base
