/*
 * Checks a table from text keys to values: lookup after it has grown, keys that are parts of one
 * another, and visiting in the order of adding. find gives a pointer to the stored value, or null
 * for a key that was not added.
 */
#include "base/text_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace base {
namespace {

using testing::ElementsAre;
using testing::Pair;

TEST(TextTableTest, FindsEveryKeyAfterGrowingAndNoOther) {
  TextTable<int> table;
  constexpr int kCount = 10'000;
  for (int index = 0; index < kCount; ++index) table.add("k" + std::to_string(index), index);
  EXPECT_EQ(table.size(), static_cast<std::size_t>(kCount));
  // In the order of adding, which takes the key after the one found last, and backwards.
  for (const bool forwards : {true, false})
    for (int step = 0; step < kCount; ++step) {
      const int index = forwards ? step : kCount - 1 - step;
      const int* found = table.find("k" + std::to_string(index));
      ASSERT_NE(found, nullptr) << index;
      EXPECT_EQ(*found, index);
    }
  // Near misses of the real keys: 10000 is one past the last index, and "k01" and "k1 " differ
  // from "k1" by one character.
  for (const char* missing : {"", "k", "k10000", "k01", "1", "k1 "})
    EXPECT_EQ(table.find(missing), nullptr) << missing;
}

TEST(TextTableTest, TellsKeysWhoseTextsFollowEachOtherApart) {
  TextTable<std::string> table;
  table.add("ab", "first");
  table.add("a", "second");
  table.add("b", "third");
  table.add("", "empty");
  EXPECT_EQ(*table.find("ab"), "first");
  EXPECT_EQ(*table.find("a"), "second");
  EXPECT_EQ(*table.find("b"), "third");
  EXPECT_EQ(*table.find(""), "empty");
  // Joined in the order of adding, the keys read "abab". Both "aba" and "ba" occur in that text
  // but were not added, so a lookup must respect where each key ends.
  EXPECT_EQ(table.find("aba"), nullptr);
  EXPECT_EQ(table.find("ba"), nullptr);
}

TEST(TextTableTest, ReplacesThroughFindAndVisitsInOrderOfAdding) {
  TextTable<int> table;
  // Writing through the pointer from find changes "m" in place, so it keeps its second position
  // and the size stays 3.
  for (const char* key : {"z", "m", "a"}) table.add(key, 0);
  *table.find("m") = 7;
  std::vector<std::pair<std::string, int>> visited;
  table.forEach([&](std::string_view key, int value) { visited.emplace_back(key, value); });
  EXPECT_THAT(visited, ElementsAre(Pair("z", 0), Pair("m", 7), Pair("a", 0)));
  EXPECT_EQ(table.size(), 3U);
}

}  // namespace
}  // namespace base
