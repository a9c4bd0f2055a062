/*
 * Checks the figures behind a small state symbol: equality of faces, the ring's line, dashes and
 * box, the size of a count, and when the check mark is drawn with motion. The geometry is computed
 * from the symbol's side, so these tests need no drawing surface.
 */
#include "CrandleUI/logic/state_face.h"

#include <gtest/gtest.h>

#include <numbers>

namespace crandle::ui {
namespace {

TEST(StateFaceTest, FacesAreEqualByCaseAndFoundCount) {
  EXPECT_EQ(StateFace::found(3), StateFace::found(3));
  EXPECT_NE(StateFace::found(3), StateFace::found(4));
  EXPECT_NE(StateFace::found(0), StateFace::waiting());
  // A count on any face but found is ignored, so done with 5 equals done().
  EXPECT_EQ((StateFace{StateFace::Kind::done, 5}), StateFace::done());
}

TEST(StateFaceTest, RingWidthHasAFloor) {
  // The width is a twelfth of the side: 24 gives 2, but 12 would give 1 and is lifted to 1.5.
  EXPECT_DOUBLE_EQ(ringWidth(12), 1.5);
  EXPECT_DOUBLE_EQ(ringWidth(24), 2);
  EXPECT_DOUBLE_EQ(ringWidth(6), 1.5);
}

TEST(StateFaceTest, TenDashesGoAroundTheRing) {
  const double side = 24, line = 2;
  const double circumference = (side - line) * std::numbers::pi;
  // Ten dashes and ten equal gaps make 20 parts of a circle 22 across, so the pattern closes
  // without a seam.
  EXPECT_DOUBLE_EQ(20 * ringDash(side, line), circumference);
}

TEST(StateFaceTest, CountsBelowTenAreDrawnLarger) {
  EXPECT_DOUBLE_EQ(countTextSize(0, 20), 10);
  EXPECT_DOUBLE_EQ(countTextSize(7, 20), 10);
  EXPECT_DOUBLE_EQ(countTextSize(10, 20), 8);
  EXPECT_DOUBLE_EQ(countTextSize(12, 20), 8);
}

TEST(StateFaceTest, TheRingIsTheCentredSquareInsetByHalfTheLine) {
  // The square of 20 is centred at x = 10, then moved in by half the line: 11, 1 and a side of 18.
  EXPECT_EQ(ringBox(40, 20, 2), (RingBox{11, 1, 18}));
  EXPECT_EQ(ringBox(20, 40, 2), (RingBox{1, 11, 18}));
  EXPECT_EQ(ringBox(24, 24, 3), (RingBox{1.5, 1.5, 21}));
}

TEST(StateFaceTest, OnlyBecomingDoneDrawsTheCheck) {
  struct Case {
    StateFace before, after;
    bool current, expected;
  };
  const Case cases[] = {
      {StateFace::working(), StateFace::done(), false, true},
      {StateFace::found(2), StateFace::done(), false, true},
      {StateFace::done(), StateFace::working(), true, false},
      {StateFace::done(), StateFace::done(), true, true},    // unchanged keeps the mark
      {StateFace::done(), StateFace::done(), false, false},  // created done: no motion
      {StateFace::waiting(), StateFace::working(), false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(drawsDoneAfter(c.before, c.after, c.current), c.expected)
        << int(c.before.kind) << " -> " << int(c.after.kind);
}

}  // namespace
}  // namespace crandle::ui
