/*
 * Runs lists of stores and finds against a map with a size limit and checks which keys are left.
 * Storing and finding both make an entry the most recent, and a store past the limit drops the one
 * used longest ago. A plain std::map beside it remembers the last value stored for each key.
 */
#include "base/recent_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace base {
namespace {

// One use of the map: a store of `value` for `key`, or (without a value) a find of `key`.
struct Use {
  std::string key;
  // Zero stands for a find, so a case can't store 0.
  int value = 0;
};

// The limit and the uses are the input; kept and gone name the keys to check afterwards, and the
// size must equal the length of kept.
struct Case {
  const char* name;
  std::size_t limit;
  std::vector<Use> uses;
  std::vector<std::string> kept;  // with value = the last stored
  std::vector<std::string> gone;
};

// In the third case the find of "a" turns the order a, b, c into b, c, a, so "d" pushes out "b"
// and "e" pushes out "c".
TEST(RecentMap, ThePathsUsedLeastRecentlyGoFirst) {
  const std::vector<Case> cases = {
      {.name = "within the limit all stay",
       .limit = 3,
       .uses = {{"a", 1}, {"b", 2}, {"c", 3}},
       .kept = {"a", "b", "c"},
       .gone = {}},
      {.name = "one past the limit: the oldest store goes",
       .limit = 3,
       .uses = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}},
       .kept = {"b", "c", "d"},
       .gone = {"a"}},
      {.name = "a find keeps an entry recent",
       .limit = 3,
       .uses = {{"a", 1}, {"b", 2}, {"c", 3}, {"a"}, {"d", 4}, {"e", 5}},
       .kept = {"a", "d", "e"},
       .gone = {"b", "c"}},
      {.name = "storing again keeps an entry recent and replaces its value",
       .limit = 2,
       .uses = {{"a", 1}, {"b", 2}, {"a", 7}, {"c", 3}},
       .kept = {"a", "c"},
       .gone = {"b"}},
      {.name = "a find of a missing key changes nothing",
       .limit = 2,
       .uses = {{"a", 1}, {"b", 2}, {"x"}, {"c", 3}},
       .kept = {"b", "c"},
       .gone = {"a", "x"}},
      {.name = "many times the limit: the last ones stay",
       .limit = 2,
       .uses = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}},
       .kept = {"e", "f"},
       .gone = {"a", "b", "c", "d"}},
      {.name = "a limit of one keeps the last",
       .limit = 1,
       .uses = {{"a", 1}, {"b", 2}},
       .kept = {"b"},
       .gone = {"a"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RecentMap<std::string, int> map(test.limit);
    std::map<std::string, int> stored;
    for (const Use& use : test.uses) {
      if (use.value == 0) {
        map.find(use.key);
      } else {
        map.store(use.key, use.value);
        stored[use.key] = use.value;
      }
    }
    EXPECT_EQ(map.size(), test.kept.size());
    for (const std::string& key : test.gone) EXPECT_FALSE(map.contains(key)) << key;
    for (const std::string& key : test.kept) {
      // A missing key gives a null pointer, so the assertion has to stop the test before the value
      // is read.
      const int* value = map.find(key);
      ASSERT_NE(value, nullptr) << key;
      EXPECT_EQ(*value, stored[key]) << key;
    }
  }
}

TEST(RecentMap, AnErasedEntryLeavesRoomAndNoTrace) {
  RecentMap<std::string, int> map(2);
  map.store("a", 1);
  map.store("b", 2);
  map.erase("a");
  map.erase("missing");
  EXPECT_EQ(map.size(), 1u);
  map.store("c", 3);
  EXPECT_TRUE(map.contains("b")) << "the erased entry made the room, not the oldest";
  // "b" is now older than "c" and goes, although contains was just asked about it: unlike find,
  // contains doesn't count as a use.
  map.store("d", 4);
  EXPECT_FALSE(map.contains("b"));
  EXPECT_FALSE(map.contains("a"));
  EXPECT_EQ(map.size(), 2u);
}

}  // namespace
}  // namespace base
