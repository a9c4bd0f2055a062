// Release days: the year-month-day text both ways, days of dates, and the stored form.

#include "CrandleKit/updates/release_day.h"

#include <gtest/gtest.h>

namespace crandle {
namespace {

// Days are counted from 1970-01-01 as day 0, with negative counts before it. For 2000-03-01 the
// count is 10957 days up to the start of 2000, plus 31 and 29, which gives 11017 and so includes
// that year's leap day.
TEST(ReleaseDayTest, ParsesDaysAroundTheEpoch) {
  struct Case {
    std::string_view text;
    std::int64_t day;
  };
  for (const auto& [text, day] : std::vector<Case>{{"1970-01-01", 0},
                                                   {"1970-01-02", 1},
                                                   {"1969-12-31", -1},
                                                   {"2000-03-01", 11017},
                                                   {"2024-02-29", 19782},
                                                   {"0001-01-01", -719162}}) {
    EXPECT_EQ(ReleaseDay::fromISO(text), ReleaseDay{day}) << text;
    EXPECT_EQ(ReleaseDay{day}.iso(), text);
  }
}

// Both the shape and the calendar are checked. Fields need their full width and hyphens between
// them, and spaces around the text are not trimmed. 1900 had no leap day, as it divides by 100 but
// not by 400. Year 0 is refused, so 0001-01-01 is the earliest text accepted. The last text has
// ten characters but eleven bytes.
TEST(ReleaseDayTest, RefusesTextsThatAreNoDay) {
  for (const std::string_view text :
       {"2024-13-01", "2024-01-00", "2024-1-01", "2024-01-01 ", "2024--1-01", "2024-0a-01",
        "2023-02-29", "1900-02-29", "24-01-01", "01-01-2024", "2024-01-32", "0000-01-01",
        "2024-04-31", "", "2024/01/01", "2024-01-1\xC3\xA9"}) {
    EXPECT_EQ(ReleaseDay::fromISO(text), std::nullopt) << text;
  }
  // A leading "+" is one of the digits' allowed forms.
  EXPECT_EQ(ReleaseDay::fromISO("2024-+1-01"), ReleaseDay::fromISO("2024-01-01"));
}

// The seconds are divided by 86400 and rounded down. At -60 that gives day -1, where cutting off
// the fraction would give day 0 and put the last minute of 1969 in 1970.
TEST(ReleaseDayTest, DayOfADateRoundsDown) {
  EXPECT_EQ(ReleaseDay::of(base::Date::fromUnix(-60)), ReleaseDay{-1});  // 1969-12-31T23:59Z
  EXPECT_EQ(ReleaseDay::of(base::Date::fromUnix(0)), ReleaseDay{0});
  EXPECT_EQ(ReleaseDay::of(base::Date::fromUnix(86399.9)), ReleaseDay{0});
  EXPECT_EQ(ReleaseDay::of(base::Date::fromUnix(86400)), ReleaseDay{1});
  // The way back gives the start of the day, so the time of day is lost in a round trip.
  EXPECT_EQ(ReleaseDay{1}.date(), base::Date::fromUnix(86400));
  // Dates beyond the count's range stop at its ends instead of overflowing.
  EXPECT_EQ(ReleaseDay::of(base::Date(1e300)).daysSince1970,
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ReleaseDay::of(base::Date(-1e300)).daysSince1970,
            std::numeric_limits<std::int64_t>::min());
  // NaN has no day and becomes day 0; converting it straight to an integer would be undefined.
  EXPECT_EQ(ReleaseDay::of(base::Date(std::nan(""))), ReleaseDay{0});
}

// Steps may go backwards across the epoch, and days order by their count.
TEST(ReleaseDayTest, AddsDaysAndCompares) {
  const ReleaseDay epoch{0};
  EXPECT_EQ(epoch.adding(0), epoch);
  EXPECT_EQ(epoch.adding(-1).iso(), "1969-12-31");
  EXPECT_EQ(epoch.adding(-1).description(), "1969-12-31");
  EXPECT_LT(epoch.adding(-1), epoch);
  // Adding past the largest count stays at the largest count; plain signed addition would
  // overflow.
  EXPECT_EQ(ReleaseDay{std::numeric_limits<std::int64_t>::max()}.adding(1).daysSince1970,
            std::numeric_limits<std::int64_t>::max());
  // Every day, however far out, has a text.
  EXPECT_FALSE(ReleaseDay{std::numeric_limits<std::int64_t>::min()}.iso().empty());
}

// The day is stored as an object with its count, not as the year-month-day text, and the count may
// be negative.
TEST(ReleaseDayTest, StoredFormIsOneKey) {
  EXPECT_EQ(base::compactJson(base::toJson(ReleaseDay{0})), R"({"daysSince1970":0})");
  EXPECT_EQ(base::fromJson<ReleaseDay>(*base::parseJson(R"({"daysSince1970":-5})")),
            ReleaseDay{-5});
  // A missing key, a count in quotes and a fractional count each throw; nothing is rounded or
  // filled in.
  EXPECT_THROW(base::fromJson<ReleaseDay>(*base::parseJson("{}")), base::DecodeError);
  EXPECT_THROW(base::fromJson<ReleaseDay>(*base::parseJson(R"({"daysSince1970":"0"})")),
               base::DecodeError);
  EXPECT_THROW(base::fromJson<ReleaseDay>(*base::parseJson(R"({"daysSince1970":0.5})")),
               base::DecodeError);
}

}  // namespace
}  // namespace crandle
