/*
 * Checks percent-encoding with a caller-chosen set of bytes to keep, and the strict decoding back.
 */
#include "base/percent_coding.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(PercentCodingTest, EncodesEveryByteButLettersDigitsAndTheKeptOnes) {
  EXPECT_EQ(percentEncoded("/Applications/My Editor.app", "-._~/"),
            "/Applications/My%20Editor.app");
  EXPECT_EQ(percentEncoded("a+b&c=d#e%f", "-._~/"), "a%2Bb%26c%3Dd%23e%25f");
  EXPECT_EQ(percentEncoded("Caf\u00E9", ""), "Caf%C3%A9");
  // The explicit length keeps the leading zero byte, which would otherwise end the text.
  EXPECT_EQ(percentEncoded(std::string_view("\0x", 2), ""), "%00x");
}

TEST(PercentCodingTest, DecodesEscapesOfEitherCaseAndKeepsPlus) {
  // A plus sign stays a plus and is not read as a blank.
  EXPECT_EQ(percentDecoded("My%20Editor+x%c3%a9%C3%A9"), "My Editor+x\u00E9\u00E9");
  EXPECT_EQ(percentDecoded("%00"), std::string(1, '\0'));
  EXPECT_EQ(percentDecoded(""), "");
  // In "%%41" the second percent sign is no hex digit, so the whole text is refused.
  for (const char* malformed : {"%", "%2", "a%2", "%zz", "%2g", "%%41"}) {
    EXPECT_EQ(percentDecoded(malformed), std::nullopt) << malformed;
  }
}

}  // namespace
}  // namespace base
