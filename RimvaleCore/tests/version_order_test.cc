/*
 * Checks how a version text is cut into numbers and how two texts are ordered by them. Positions
 * compare left to right, and one that a text lacks counts as 0, so "1" equals "1.0.0".
 */
#include "RimvaleCore/updates/version_order.h"

#include <gtest/gtest.h>

#include <string>

namespace rimvale {
namespace {

TEST(VersionOrderTest, PartsAreTheRunsOfNumbers) {
  EXPECT_EQ(versionParts("1..2"), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(versionParts("v1.2"), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(versionParts("1.2."), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(versionParts("2.0b13 (450)"), (std::vector<std::int64_t>{2, 0, 13, 450}));
  EXPECT_EQ(versionParts("beta"), std::vector<std::int64_t>{});
  // Arabic-Indic digits are numbers but not ASCII: the run counts as 0.
  EXPECT_EQ(versionParts("1.\u0663"), (std::vector<std::int64_t>{1, 0}));
  // This run is above INT64_MAX, so it counts as 0 instead of wrapping or stopping at the limit.
  // The next line holds the largest run that keeps its value.
  EXPECT_EQ(versionParts("12345678901234567890"), std::vector<std::int64_t>{0});
  EXPECT_EQ(versionParts("9223372036854775807"), std::vector<std::int64_t>{INT64_MAX});
}

TEST(VersionOrderTest, ComparesNumbersPositionByPosition) {
  struct Case {
    std::string a, b;
    std::weak_ordering expected;
  };
  const auto less = std::weak_ordering::less;
  const auto same = std::weak_ordering::equivalent;
  const auto greater = std::weak_ordering::greater;
  // Letters only separate runs: "2.0b1" is 2, 0, 1 and so ranks above "2.0".
  const Case cases[] = {
      {"1.10", "1.9", greater},  {"1", "1.0.0", same},
      {"v3", "3.0", same},       {"2.0b1", "2.0", greater},
      {"", "0", same},           {"1.2", "1.2.1", less},
      {"1.02", "1.2", same},     {"2.1 beta", "2.1", same},
      {"1.\u0663", "1.0", same}, {"12345678901234567890", "1", less},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Updates::order(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // Comparing 0 with an ordering flips it: greater becomes less, and equivalent stays.
    EXPECT_EQ(Updates::order(c.b, c.a), 0 <=> c.expected) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace rimvale
