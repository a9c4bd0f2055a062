/*
 * Checks the conversions between numbers and text. Doubles are written with the fewest digits that
 * read back to the same value, and a second test proves this by parsing the text again. Two
 * readers go the other way: strictDecimal takes a sign and ASCII digits within 64 bits, and
 * readDouble accepts the wider floating-point syntax. Both have to consume the whole text and
 * return std::nullopt otherwise.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace base {
namespace {

struct TextCase {
  double value;
  const char* text;
};

TEST(ShortestTextTest, LaysOutShortestDigits) {
  // Magnitudes from 0.0001 up to 2^53 are written out in full, with ".0" after whole numbers.
  // Outside that range comes an exponent of at least two digits: 9007199254740992.0 is 2^53, and
  // the next double already turns into 9.007199254740994e+15.
  const TextCase cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {0.1, "0.1"},
      {0.25, "0.25"},
      {-2.5, "-2.5"},
      {123.456, "123.456"},
      {1.0 / 3, "0.3333333333333333"},
      {978307200.0, "978307200.0"},
      {-62135769600.0, "-62135769600.0"},
      {0.0001, "0.0001"},
      {0.00012, "0.00012"},
      {0.00001, "1e-05"},
      {-0.00001, "-1e-05"},
      {1.5e-7, "1.5e-07"},
      {9.9999e-5, "9.9999e-05"},
      {5e-324, "5e-324"},
      {9007199254740992.0, "9007199254740992.0"},
      {9007199254740994.0, "9.007199254740994e+15"},
      {1e16, "1e+16"},
      {1.2345e20, "1.2345e+20"},
      {-1e300, "-1e+300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  // Comparing texts instead of numbers tells -0.0 from 0.0 and lets NaN be checked.
  for (const TextCase& c : cases) EXPECT_EQ(shortestText(c.value), c.text) << c.text;
}

TEST(ShortestTextTest, ReadsBackExactly) {
  for (double value : {0.1 + 0.2, 1e-4 * 3, 123456789.125, 4.35, 2.0 / 3 * 1e15, -7e-10}) {
    const std::string text = shortestText(value);
    double parsed = 0;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Equality is exact, without tolerance: 0.1 + 0.2 has to come back as 0.30000000000000004, not
    // 0.3.
    EXPECT_EQ(parsed, value) << text;
  }
}

TEST(StrictDecimalTest, SignThenAsciiDigitsOnly) {
  EXPECT_EQ(strictDecimal("12345678"), 12345678);
  EXPECT_EQ(strictDecimal("+5"), 5);
  EXPECT_EQ(strictDecimal("-5"), -5);
  // The magnitude of the minimum is one more than the maximum, so reading the digits as a positive
  // number and negating afterwards would overflow.
  EXPECT_EQ(strictDecimal("-9223372036854775808"), INT64_MIN);
  for (const char* text : {"", "+", "-", " 5", "5 ", "1e3", "0x10", "+-5", "12 MB",
                           "99999999999999999999", "9223372036854775808"})
    EXPECT_EQ(strictDecimal(text), std::nullopt) << text;
}

TEST(ReadDoubleTest, ReadsWhatThePlatformReadsAndNoBlanks) {
  // Hex floats and a bare point on either side of the digits are accepted. Blanks are refused at
  // both ends, and so is 1e400, which overflows, although a written infinity is read.
  const std::vector<std::pair<std::string, std::optional<double>>> cases{
      {"0", 0.0},
      {"+1", 1.0},
      {"-2.5", -2.5},
      {"1e3", 1000.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"0x1p3", 8.0},
      {"-0x10", -16.0},
      {"1E-2", 0.01},
      {"", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1e", std::nullopt},
      {"abc", std::nullopt},
      {"1,5", std::nullopt},
      {"+", std::nullopt},
      {"1e400", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(readDouble(text), value) << text;
  // NaN is unequal even to itself, so it cannot stand in the table above.
  EXPECT_TRUE(std::isnan(*readDouble("nan")));
  EXPECT_TRUE(std::isinf(*readDouble("-infinity")));
  EXPECT_TRUE(std::isinf(*readDouble("INF")));
}

TEST(StrictDecimalTest, SignAndDigitsWithinSixtyFourBits) {
  // Leading zeros do not mean octal: "007" is 7. The limits of the type are read, and one past the
  // maximum is refused.
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
      {"120", 120},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"120 lines", std::nullopt},
      {" 1", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(strictDecimal(text), value) << text;
}

}  // namespace
}  // namespace base
