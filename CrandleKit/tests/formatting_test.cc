// Sizes, percentages and size changes in the kit's locale; contrast and blending of colours.

#include "CrandleKit/text/formatting.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "CrandleKit/text/copy.h"

namespace crandle {
namespace {

// Pins the exact wording of sizes, percentages and size changes, then the arithmetic on colours.
// The formatting functions share one locale for the whole process, so a test that switches it to
// German sets it back to "en_US" before it ends; the English texts expected elsewhere rely on
// that.
TEST(FormattingTest, BytesInTheFileStyle) {
  EXPECT_EQ(Formatting::bytes(0), "0 KB");
  EXPECT_EQ(Formatting::bytes(1), "1 byte");
  EXPECT_EQ(Formatting::bytes(999), "999 bytes");
  // Units step by 1000, and the larger ones show more decimals: none for KB, one for MB, two for
  // GB. So 1500 rounds to 2 KB and 1234567 becomes 1.2 MB.
  EXPECT_EQ(Formatting::bytes(1500), "2 KB");
  EXPECT_EQ(Formatting::bytes(1234567), "1.2 MB");
  EXPECT_EQ(Formatting::bytes(1234567890), "1.23 GB");
  EXPECT_EQ(Formatting::bytes(-2000), "-2 KB");
  EXPECT_EQ(Formatting::bytes(std::numeric_limits<std::int64_t>::max()), "9.22 EB");
  EXPECT_EQ(Formatting::bytes(1500).find("kB"), std::string::npos);
}

TEST(FormattingTest, PercentagesWithoutFractions) {
  EXPECT_EQ(Formatting::percent(0), "0%");
  EXPECT_EQ(Formatting::percent(100), "100%");
  EXPECT_EQ(Formatting::percent(42), "42%");
  EXPECT_EQ(Copy::Flow::busy(42), "42% done");
}

TEST(FormattingTest, WholeNumbersAreGrouped) {
  EXPECT_EQ(Formatting::wholeNumber(0), "0");
  EXPECT_EQ(Formatting::wholeNumber(1234), "1,234");
  EXPECT_EQ(Formatting::wholeNumber(-1234567), "-1,234,567");
  Formatting::setLocale("de_DE");
  EXPECT_EQ(Formatting::wholeNumber(1234), "1.234");
  Formatting::setLocale("en_US");
}

TEST(FormattingTest, SizeChanges) {
  // A change is measured against the earlier size, so an earlier size of zero or less has no
  // answer.
  EXPECT_EQ(Formatting::sizeChange(0, 500), std::nullopt);
  EXPECT_EQ(Formatting::sizeChange(-5, 500), std::nullopt);
  EXPECT_EQ(Formatting::sizeChange(100, 100), "About the same size");
  // 4 in 1000 is 0.4% and rounds to no change, while 1 in 200 is 0.5% and rounds away from zero to
  // 1%.
  EXPECT_EQ(Formatting::sizeChange(1000, 1004), "About the same size");
  EXPECT_EQ(Formatting::sizeChange(200, 201), "1% larger");
  EXPECT_EQ(Formatting::sizeChange(200, 199), "1% smaller");
  EXPECT_EQ(Formatting::sizeChange(200, 150), "25% smaller");
  // The extremes of 64-bit sizes neither overflow nor wrap.
  const auto largest = std::numeric_limits<std::int64_t>::max();
  const auto smallest = std::numeric_limits<std::int64_t>::min();
  // The difference is nearly twice the largest value and does not fit in 64 signed bits; the
  // percentage comes out as 200.
  EXPECT_EQ(Formatting::sizeChange(largest, smallest), "200% smaller");
  // The true percentage is about 100 times the largest 64-bit value, so it is held at that value.
  EXPECT_EQ(Formatting::sizeChange(1, largest), Formatting::percent(largest) + " larger");
}

TEST(FormattingTest, TheLocaleIsSharedSafely) {
  Formatting::setLocale("de_DE");
  const std::string german = Formatting::percent(5);
  Formatting::setLocale("en_US");
  const std::string english = Formatting::percent(5);
  // A read that races with the change sees one whole locale or the other.
  std::thread writer([] { Formatting::setLocale("de_DE"); });
  const std::string seen = Formatting::percent(5);
  // After the join the German locale is certain to be in force, so the checks that follow no
  // longer race.
  writer.join();
  EXPECT_TRUE(seen == english || seen == german) << seen;
  EXPECT_EQ(Formatting::locale(), "de_DE");
  EXPECT_EQ(Formatting::bytes(1500), "2 KB");
  EXPECT_EQ(Formatting::bytes(1234567), "1,2 MB");
  Formatting::setLocale("en_US");
  // The language is joined with the region given apart from it; the region inside "pt-BR" is
  // dropped when none is given.
  EXPECT_EQ(Formatting::launchLocale("de", std::string("CH")), "de_CH");
  EXPECT_EQ(Formatting::launchLocale("pt-BR", std::nullopt), "pt");
}

TEST(ContrastTest, RatiosAndBlends) {
  // White on black gives (1 + 0.05) / (0 + 0.05) = 21, the highest ratio there is.
  EXPECT_NEAR(Contrast::ratio(0xFFFFFF, 0), 21.0, 1e-9);
  EXPECT_NEAR(Contrast::ratio(0x336699, 0x336699), 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(Contrast::ratio(0x336699, 0xFFCC00), Contrast::ratio(0xFFCC00, 0x336699));
  // The top byte plays no part in the ratio, and blends come out with it cleared.
  EXPECT_NEAR(Contrast::ratio(0xFF000000, 0xFFFFFFFF), 21.0, 1e-9);
  EXPECT_EQ(Contrast::blend(0xAB123456, 1.0, 0x00FFFFFF), 0x123456u);
  EXPECT_EQ(Contrast::blend(0xAB123456, 0.0, 0xCD654321), 0x654321u);
  // Half of 255 is 127.5, which rounds up to 128, or 0x80.
  EXPECT_EQ(Contrast::blend(0xFFFFFF, 0.5, 0x000000), 0x808080u);
  // Shares outside 0 to 1 are held at the nearer end.
  EXPECT_EQ(Contrast::blend(0xFFFFFF, 7.0, 0x000000), 0xFFFFFFu);
  EXPECT_EQ(Contrast::blend(0xFFFFFF, -1.0, 0x000000), 0u);
}

}  // namespace
}  // namespace crandle
