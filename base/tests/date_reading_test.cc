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
  EXPECT_EQ(numeric.parse("Tue, 05 Mar 2024 12:00:00 +0200"), kMarchFifth);
  EXPECT_EQ(named.parse("Tue, 05 Mar 2024 10:00:00 GMT"), kMarchFifth);
  EXPECT_EQ(numeric.parse("Tue, 05 Mar 2024 10:00"), std::nullopt);
  EXPECT_EQ(numeric.parse("Tue, 05 Mar 2024 10:00:00 +0000 and more"), std::nullopt);
  EXPECT_EQ(numeric.parse("2024-03-05"), std::nullopt);
  EXPECT_EQ(named.parse(""), std::nullopt);
}

TEST(FixedDateFormatTest, OneFormatServesSeveralThreads) {
  const FixedDateFormat format("EEE, dd MMM yyyy HH:mm:ss Z");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i)
        EXPECT_EQ(format.parse("Tue, 05 Mar 2024 10:00:00 +0000"), kMarchFifth);
    });
  for (std::thread& thread : threads) thread.join();
}

TEST(InternetDateTest, WholeSecondsWithZoneOrOffset) {
  EXPECT_EQ(parseInternetDate("2024-03-05T10:00:00Z"), kMarchFifth);
  EXPECT_EQ(parseInternetDate("2024-03-05T12:30:00+02:30"), kMarchFifth);
  EXPECT_EQ(parseInternetDate("2024-03-05T05:00:00-05:00"), kMarchFifth);
  for (const char* text : {"2024-05-14T16:06:50.123Z", "2024-05-14", "2024-02-30T00:00:00Z",
                           "2024-05-14 16:06:50Z", "2024-05-14T16:06:50", "2024-05-14T24:00:00Z"})
    EXPECT_EQ(parseInternetDate(text), std::nullopt) << text;
}

}  // namespace
}  // namespace base
