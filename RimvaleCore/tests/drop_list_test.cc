/*
 * Checks that a DropList keeps one row for each app path, in arrival order: a second row for a
 * path is refused even when its size differs, while a copy elsewhere with the same identifier is
 * kept.
 */
#include "RimvaleCore/applist/drop_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;

TEST(DropListTest, EachPathOnceInArrivalOrder) {
  DropList list;
  const AppRow first{.identity = appAt("/Applications/Tool.app", "ex.tool"), .size = 1};
  EXPECT_TRUE(list.add(first));
  EXPECT_FALSE(list.add(AppRow{.identity = first.identity, .size = 2}));
  const AppRow copy{.identity = appAt("/Users/u/Applications/Tool.app", "ex.tool")};
  EXPECT_TRUE(list.add(copy));
  EXPECT_THAT(list.rows(), ::testing::ElementsAre(first, copy));
}

}  // namespace
}  // namespace rimvale
