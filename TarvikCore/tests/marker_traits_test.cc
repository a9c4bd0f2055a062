#include "TarvikCore/testing/marker_traits.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(MarkerTraitsTest, HitsKeepTheirLineAfterIllFormedBytes) {
  const MarkerTraits traits({{"curl", Reason::Kind::usesNetwork}});
  // Six bytes that are no UTF-8 come before the marker; the repaired text is longer by twelve.
  const base::Bytes bytes = base::bytesOf(
      "\xFF\xFF\xFF\xFF\xFF\xFF curl\n"
      "a second line long enough to hold the shifted offset\n");
  const auto hits = traits.traits(bytes);
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ(hits->front().line, 1);
  EXPECT_NE(hits->front().text.find("curl"), std::string::npos);
}

TEST(MarkerTraitsTest, MarkersAfterAReplacementCharacterOfTheirOwnAreFound) {
  // A real U+FFFD in the bytes takes as many bytes as a repaired one: nothing shifts.
  const MarkerTraits traits({{"sudo", Reason::Kind::asksForPassword}});
  const auto hits = traits.traits(base::bytesOf("one\n\xEF\xBF\xBD two\nthree sudo\n"));
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ(hits->front().line, 3);
}

}  // namespace
}  // namespace tarvik
