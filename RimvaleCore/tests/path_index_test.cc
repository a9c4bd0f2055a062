/*
 * Checks an index that stores records and finds them by path. add returns a reference to the
 * stored record, and find returns a pointer to it or null. Lookups follow the equality of paths,
 * so different spellings of the same characters lead to one record.
 */
#include "RimvaleCore/files/path_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rimvale {
namespace {

struct Record {
  ItemPath path;
  int number = 0;
};

Record recordOf(const std::string& path, int number) {
  return Record{.path = ItemPath(path), .number = number};
}

// Keeps the address of each record while 1000 are added, then expects find to return the same
// addresses. Growth must not move a record.
TEST(PathIndexTest, FindsEveryRecordAtItsPlaceWhileItGrows) {
  PathIndex<Record> index;
  std::vector<const Record*> places;
  constexpr int kRecords = 1000;
  for (int i = 0; i < kRecords; ++i) {
    const std::string path = "/folder/item" + std::to_string(i);
    ASSERT_EQ(index.find(ItemPath(path)), nullptr) << path;
    places.push_back(&index.add(recordOf(path, i)));
  }
  EXPECT_EQ(index.size(), std::size_t{kRecords});
  for (int i = 0; i < kRecords; ++i) {
    const Record* found = index.find(ItemPath("/folder/item" + std::to_string(i)));
    ASSERT_EQ(found, places[static_cast<std::size_t>(i)]);
    EXPECT_EQ(found->number, i);
  }
  // Near misses: a parent, a shortened name, the number after the last, and a missing folder part.
  for (const char* missing : {"/folder", "/folder/item", "/folder/item1000", "/item1"})
    EXPECT_EQ(index.find(ItemPath(missing)), nullptr) << missing;
}

TEST(PathIndexTest, FindsARecordByAPathThatEqualsItsOwn) {
  PathIndex<Record> index;
  index.add(recordOf("/d/caf\u00e9", 1));
  index.add(recordOf("/d/cafe", 2));
  const Record* found = index.find(ItemPath("/d/cafe\u0301"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->number, 1);
  EXPECT_EQ(found->path.string(), "/d/caf\u00e9");
}

TEST(PathIndexTest, FindsARecordByAPathTextThatEqualsItsPath) {
  PathIndex<Record> index;
  index.add(recordOf("/d/caf\u00e9", 1));
  index.add(recordOf("/d/cafe", 2));
  index.add(recordOf("/\u212A", 3));
  index.add(recordOf("/", 4));
  // The Kelvin sign U+212A is canonically equal to K, so /K finds record 3; /k does not, since
  // case counts.
  const struct {
    const char* text;
    int number;  // 0: none
  } cases[] = {{"/d/cafe\u0301", 1},
               {"/d/caf\u00e9", 1},
               {"/d/cafe", 2},
               {"/K", 3},
               {"/\u212A", 3},
               {"/", 4},
               {"/d", 0},
               {"/k", 0}};
  for (const auto& c : cases) {
    const Record* found = index.find(PathText(c.text));
    EXPECT_EQ(found == nullptr ? 0 : found->number, c.number) << c.text;
  }
}

}  // namespace
}  // namespace rimvale
