/*
 * Checks how date texts become moments, or std::nullopt when the text does not fit. Most expected
 * results are one fixed moment, written with several zones and offsets that all mean the same
 * second. The reading of feed dates is also compared with an oracle made of two fixed formats,
 * tried in order, so a faster path has to agree with them on odd input too. Another test shares
 * one format between threads.
 */
#include "base/date_reading.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace base {
namespace {

// 2024-03-05 10:00:00 UTC.
constexpr Date kMarchFifth = Date::fromUnix(1709632800);

TEST(FixedDateFormatTest, ReadsTheWholeTextOnly) {
  const FixedDateFormat numeric("EEE, dd MMM yyyy HH:mm:ss Z");
  const FixedDateFormat named("EEE, dd MMM yyyy HH:mm:ss zzz");
  EXPECT_EQ(numeric.parse("Tue, 05 Mar 2024 10:00:00 +0000"), kMarchFifth);
  // The offset is subtracted: 12:00 at +0200 is 10:00 UTC.
  EXPECT_EQ(numeric.parse("Tue, 05 Mar 2024 12:00:00 +0200"), kMarchFifth);
  EXPECT_EQ(named.parse("Tue, 05 Mar 2024 10:00:00 GMT"), kMarchFifth);
  EXPECT_EQ(numeric.parse("Tue, 05 Mar 2024 10:00"), std::nullopt);
  // Text left over after a complete date fails the whole reading; it is not ignored.
  EXPECT_EQ(numeric.parse("Tue, 05 Mar 2024 10:00:00 +0000 and more"), std::nullopt);
  EXPECT_EQ(numeric.parse("2024-03-05"), std::nullopt);
  EXPECT_EQ(named.parse(""), std::nullopt);
}

TEST(FixedDateFormatTest, OneFormatServesSeveralThreads) {
  // All four threads use this one const object by reference, so parse has to work without
  // unguarded changes to shared state.
  const FixedDateFormat format("EEE, dd MMM yyyy HH:mm:ss Z");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i)
        EXPECT_EQ(format.parse("Tue, 05 Mar 2024 10:00:00 +0000"), kMarchFifth);
    });
  // The threads refer to the local format, and destroying a joinable std::thread terminates the
  // program, so each is joined before the test returns.
  for (std::thread& thread : threads) thread.join();
}

TEST(FeedDateTest, ReadsEveryTextAsTheTwoFormatsDo) {
  const FixedDateFormat numeric("EEE, dd MMM yyyy HH:mm:ss Z");
  const FixedDateFormat named("EEE, dd MMM yyyy HH:mm:ss zzz");
  // The oracle: the numeric zone is tried first, and the named one only when that gives
  // std::nullopt.
  const auto byFormats = [&](std::string_view text) {
    const auto date = numeric.parse(text);
    return date ? date : named.parse(text);
  };
  EXPECT_EQ(parseFeedDate("Tue, 05 Mar 2024 10:00:00 +0000"), kMarchFifth);
  EXPECT_EQ(parseFeedDate("Tue, 05 Mar 2024 10:00:00 GMT"), kMarchFifth);
  // A negative offset is added back: 05:30 plus 4:30 is 10:00 UTC.
  EXPECT_EQ(parseFeedDate("Tue, 05 Mar 2024 05:30:00 -0430"), kMarchFifth);
  // No fixed answers are listed here. Two refusals count as agreement, so a text may be added
  // without knowing whether the formats accept it.
  for (const std::string_view text :
       {"Tue, 05 Mar 2024 10:00:00 +0000", "Tue, 05 Mar 2024 10:00:00 GMT",
        "Thu, 29 Feb 2024 23:59:59 +2359", "Sat, 01 Jan 1600 00:00:00 -2359",
        "Fri, 31 Dec 9999 23:59:59 +0000",
        // The forms the direct reading leaves to the formats.
        "Mon, 05 Mar 2024 10:00:00 +0000", "Tuesday, 05 Mar 2024 10:00:00 +0000",
        "Tue, 5 Mar 2024 10:00:00 +0000", "tue, 05 mar 2024 10:00:00 +0000",
        "Tue, 05 March 2024 10:00:00 +0000", "Tue,  05 Mar 2024 10:00:00 +0000",
        "Fri, 30 Feb 2024 10:00:00 +0000", "Tue, 05 Mar 2024 24:00:00 +0000",
        "Tue, 05 Mar 2024 10:60:00 +0000", "Tue, 05 Mar 2024 10:00:60 +0000",
        "Tue, 05 Mar 2024 10:00:00 +2400", "Tue, 05 Mar 2024 10:00:00 +00:00",
        "Tue, 05 Mar 2024 10:00:00 UT", "Tue, 05 Mar 2024 10:00:00 PDT",
        "Tue, 05 Mar 2024 10:00:00 EST", "Tue, 05 Mar 2024 10:00:00 Z",
        "Tue, 05 Mar 2024 10:00:00 GMT+01:00", "Wed, 05 Mar 1500 10:00:00 +0000",
        "Tue, 05 Mar 2024 10:00:00 +0000 ", "Tue, 05 Mar 2024 10:00:00", "", "2024-03-05"})
    EXPECT_EQ(parseFeedDate(text), byFormats(text)) << text;
}

TEST(InternetDateTest, WholeSecondsWithZoneOrOffset) {
  EXPECT_EQ(parseInternetDate("2024-03-05T10:00:00Z"), kMarchFifth);
  EXPECT_EQ(parseInternetDate("2024-03-05T12:30:00+02:30"), kMarchFifth);
  EXPECT_EQ(parseInternetDate("2024-03-05T05:00:00-05:00"), kMarchFifth);
  // One rule is broken in each text: a fraction of a second, no time, a day that February lacks, a
  // blank for the "T", no zone, and hour 24.
  for (const char* text : {"2024-05-14T16:06:50.123Z", "2024-05-14", "2024-02-30T00:00:00Z",
                           "2024-05-14 16:06:50Z", "2024-05-14T16:06:50", "2024-05-14T24:00:00Z"})
    EXPECT_EQ(parseInternetDate(text), std::nullopt) << text;
}

}  // namespace
}  // namespace base
