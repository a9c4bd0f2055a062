// The hold animation's state: faces to Held (at most three, one bump), back to their rows, to
// an area's entry, and what counts at once when no face can fly.

#include "Tarvik/model/hold_motion.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using crandle::ui::WindowRect;

class HoldMotionTest : public ::testing::Test {
 protected:
  // Gives frames to the Held and Startup tiles and to five rows, stacked 40 apart, so row 2 lies
  // at y 80. The Scan tile has no frame, and a row with any other id has none either; the tests
  // use such rows for faces that cannot fly.
  HoldMotionTest() {
    motion.tileFrames[Area::held] = {10, 400, 150, 30};
    motion.tileFrames[Area::startup] = {10, 300, 150, 30};
    for (int i = 0; i < 5; ++i) {
      const std::string id = "/row" + std::to_string(i);
      motion.rowFrames[id] = {200, 40.0 * i, 500, 36};
      rows.push_back({id, "Row " + std::to_string(i)});
    }
  }

  // An area that has not bumped yet may have no entry in the map, which counts as 0.
  int heldBumps() const {
    const auto found = motion.bumps->find(Area::held);
    return found == motion.bumps->end() ? 0 : found->second;
  }

  HoldMotion motion;
  std::vector<HoldMotion::Row> rows;
};

TEST_F(HoldMotionTest, FiveHeldRowsFlyThreeFacesAndOnlyTheFirstLandingBumpsHeld) {
  motion.flyHeld(rows);
  ASSERT_EQ(motion.flights->size(), 3u);
  EXPECT_EQ(*motion.landingOnHeld, 3);
  EXPECT_EQ((*motion.flights)[0].tag, "Row 0");
  EXPECT_EQ((*motion.flights)[0].to, motion.tileFrames[Area::held]);
  EXPECT_EQ(heldBumps(), 0);

  // flightsChanged takes the flights still in the air, so leaving out the first one reports its
  // landing. The count of faces under way falls from 3 to 2 and Held bumps. When the other two
  // land, the count falls to 0 but the bump stays at 1.
  std::vector<crandle::ui::DockFlight> left = *motion.flights;
  left.erase(left.begin());
  motion.flightsChanged(left);
  EXPECT_EQ(heldBumps(), 1);
  EXPECT_EQ(*motion.landingOnHeld, 2);
  motion.flightsChanged({});
  EXPECT_EQ(heldBumps(), 1);
  EXPECT_EQ(*motion.landingOnHeld, 0);
}

TEST_F(HoldMotionTest, WithoutAFaceToFlyHeldCountsAtOnce) {
  motion.reduceMotion = true;
  motion.flyHeld(rows);
  EXPECT_TRUE(motion.flights->empty());
  EXPECT_EQ(heldBumps(), 1);
  EXPECT_EQ(*motion.landingOnHeld, 0);

  // With motion allowed again, an empty hold and a row without a frame still have nothing to fly.
  // Each bumps Held at once, which takes the count from 1 to 3.
  motion.reduceMotion = false;
  motion.flyHeld({});
  motion.flyHeld({{"/unseen", "Unseen"}});
  EXPECT_EQ(heldBumps(), 3);
  EXPECT_TRUE(motion.flights->empty());
}

TEST_F(HoldMotionTest, AnUndoFliesBackOnlyTheLastHoldsRowsWhichStayHiddenUntilTheyLand) {
  motion.flyHeld({rows[0]});
  // The second hold replaces the rows remembered from the first, even though that flight has not
  // landed yet. That is why /row0 gets no flight back below.
  motion.flyHeld({rows[1]});
  motion.flightsChanged({});
  motion.flyBack({"/row0", "/row1"});
  ASSERT_EQ(motion.flights->size(), 1u);
  EXPECT_TRUE(motion.flights->front().back);
  EXPECT_EQ(*motion.arriving, std::set<std::string>{"/row1"});
  motion.flightsChanged({});
  EXPECT_TRUE(motion.arriving->empty());

  // The first flight back used up the remembered rows, so asking again for the same row starts
  // nothing.
  motion.flyBack({"/row1"});
  EXPECT_TRUE(motion.flights->empty()) << "the rows were forgotten";
}

TEST_F(HoldMotionTest, APutBackFliesToItsAreaWhichBumpsOnLandingOrAtOnce) {
  motion.fly("/row2", "Row 2", Area::startup);
  ASSERT_EQ(motion.flights->size(), 1u);
  EXPECT_TRUE(motion.bumps->empty());
  motion.flightsChanged({});
  EXPECT_EQ(motion.bumps->at(Area::startup), 1);

  // Neither the row /gone nor the Scan tile has a frame, so there is no flight to wait for and the
  // area bumps within the call.
  motion.fly("/gone", "Gone", Area::scan);
  EXPECT_EQ(motion.bumps->at(Area::scan), 1);
}

}  // namespace
}  // namespace tarvik
