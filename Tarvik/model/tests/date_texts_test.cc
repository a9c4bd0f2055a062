// The date texts of the screens and notices, in en_US and UTC.

#include "Tarvik/model/date_texts.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace tarvik {
namespace {

constexpr double kTextDay = 86400;
// 2024-06-15 11:47 and 12:00 UTC, a Saturday.
constexpr base::Date kTextMorning = base::Date::fromUnix(1718452020);
constexpr base::Date kTextNoon = base::Date::fromUnix(1718452800);

class DateTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC")); }

  static base::Date now() { return base::Date::fromUnix(static_cast<double>(std::time(nullptr))); }
};

TEST_F(DateTextsTest, DateAndTimeInMediumAndShortStyles) {
  EXPECT_EQ(dateAndTimeText(kTextMorning),
            "Jun 15, 2024, 11:47\u202f"
            "AM");
  EXPECT_EQ(dateAndTimeText(base::Date(std::numeric_limits<double>::quiet_NaN())), "");
}

TEST_F(DateTextsTest, FollowsTheCurrentZone) {
  icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York"));
  EXPECT_EQ(dateAndTimeText(kTextMorning),
            "Jun 15, 2024, 7:47\u202f"
            "AM");
}

TEST_F(DateTextsTest, ShortDatesByAgeAndYear) {
  const base::Date newYearRef = base::Date::fromUnix(1704672000);  // 2024-01-08
  const struct {
    base::Date date;
    base::Date reference;
    const char* text;
  } cases[] = {
      {kTextNoon.addingSeconds(-518400), kTextNoon, "Jun 9"},
      {kTextNoon.addingSeconds(-518399), kTextNoon, "Sun"},
      {kTextNoon.addingSeconds(kTextDay), kTextNoon, "Sun"},
      {kTextNoon.addingSeconds(-200 * kTextDay), kTextNoon, "Nov 2023"},
      {newYearRef.addingSeconds(-8 * kTextDay), newYearRef, "Dec 2023"},
      {newYearRef.addingSeconds(-6 * kTextDay), newYearRef, "Jan 2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortDateText(c.date, c.reference), c.text) << c.text;
  }
}

TEST_F(DateTextsTest, AccessTimesAndDaysCountFromTheirReference) {
  // 2024-06-15 15:00 UTC, and one second before midnight.
  const base::Date afternoon = base::Date::fromUnix(1718463600);
  const base::Date lateEvening = base::Date::fromUnix(1718495999);
  EXPECT_EQ(accessTimeText(afternoon),
            "3:00\u202f"
            "PM");
  EXPECT_EQ(accessDayText(afternoon.addingSeconds(-104 * kTextDay), afternoon), "Mar 3");
  EXPECT_EQ(accessDayText(afternoon.addingSeconds(-200 * kTextDay), afternoon), "Nov 28, 2023");
  EXPECT_TRUE(sameDay(kTextMorning, lateEvening));
  EXPECT_FALSE(sameDay(lateEvening, lateEvening.addingSeconds(1)));
  EXPECT_FALSE(sameDay(kTextMorning, kTextMorning.addingSeconds(-365 * kTextDay)));
  EXPECT_EQ(accessTimeText(base::Date(std::numeric_limits<double>::quiet_NaN())), "");
}

TEST_F(DateTextsTest, DaysAreTheCatalogsMediumDays) {
  EXPECT_EQ(dayText("2024-03-05"), "Mar 5, 2024");
  EXPECT_EQ(dayText(""), "");
  EXPECT_EQ(dayText("not a day"), "not a day");
  EXPECT_EQ(dayText("2024-03-05 "), "2024-03-05 ");
  EXPECT_EQ(dayText("2024/03/05"), "2024/03/05");
}

TEST_F(DateTextsTest, TodayAndYesterdayInWordsThatReadInASentence) {
  const base::Date today = now();
  EXPECT_EQ(relativeDateAndTimeText(today).rfind("today", 0), 0u) << relativeDateAndTimeText(today);
  EXPECT_EQ(relativeDateAndTimeText(today.addingSeconds(-kTextDay)).rfind("yesterday", 0), 0u);
  const base::Date twoDaysBack = today.addingSeconds(-2 * kTextDay);
  EXPECT_EQ(relativeDateAndTimeText(twoDaysBack), dateAndTimeText(twoDaysBack));
}

}  // namespace
}  // namespace tarvik
