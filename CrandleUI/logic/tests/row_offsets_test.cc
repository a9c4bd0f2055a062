/*
 * Checks the mapping between row numbers and vertical positions, for rows of one height and for
 * rows with their own heights. A row owns its top edge but not its bottom edge, and a y outside
 * the rows gives -1.
 */
#include "CrandleUI/logic/row_offsets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace crandle::ui {
namespace {

TEST(RowOffsetsTest, FixedRowsFindTheirRowByY) {
  const RowOffsets rows = RowOffsets::fixed(100000, 24);
  EXPECT_EQ(rows.total(), 2400000);
  EXPECT_EQ(rows.top(500), 12000);
  EXPECT_EQ(rows.rowAt(0), 0);
  EXPECT_EQ(rows.rowAt(23.99), 0);
  EXPECT_EQ(rows.rowAt(24), 1);
  EXPECT_EQ(rows.rowAt(2399999), 99999);
  EXPECT_EQ(rows.rowAt(2400000), -1);
  EXPECT_EQ(rows.rowAt(-1), -1);
  EXPECT_EQ(RowOffsets::fixed(5, 0).rowAt(0), -1);
}

TEST(RowOffsetsTest, VaryingRowsAskEachHeightOnceAndSkipEmptyRows) {
  // The zero, negative and NAN heights count as 0, so the tops are 0, 10, 10, 40, 40, 40 and the
  // total is 60.
  const double heights[] = {10, 0, 30, -5, NAN, 20};
  int asked = 0;
  const RowOffsets rows = RowOffsets::varying(6, [&](int row) {
    ++asked;
    return heights[row];
  });
  EXPECT_EQ(asked, 6);
  EXPECT_EQ(rows.total(), 60);
  EXPECT_EQ(rows.top(2), 10);
  EXPECT_EQ(rows.height(3), 0);
  // At 10 rows 1 and 2 share a top, and the one with a height must win.
  const std::pair<double, int> probes[] = {{0, 0},  {9.5, 0},  {10, 2},  {39.9, 2},
                                           {40, 5}, {59.9, 5}, {60, -1}, {NAN, -1}};
  for (const auto& [y, row] : probes) EXPECT_EQ(rows.rowAt(y), row) << y;
  EXPECT_EQ(RowOffsets::varying(0, [](int) { return 1.0; }).rowAt(0), -1);
}

}  // namespace
}  // namespace crandle::ui
