/*
 * Checks the overlay that draws flights between two frames and takes them off the shared list when
 * they land. The tests admit flights to the list, move the stage's clock by hand and then read the
 * list, the overlay's progress or the rendered pixels. The overlay is a child of the stage's root
 * and works on the fixture's list through a pointer.
 */
#include "CrandleUI/dock_flights.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::pixelNear;

const QColor kFace(200, 30, 30);

// Fills exactly the frame the overlay hands over, so the pixels show where the overlay has placed
// the flight.
void drawSquare(QPainter& painter, const DockFlight&, QRectF frame) {
  painter.fillRect(frame, kFace);
}

class DockFlightsTest : public ::testing::Test {
 protected:
  DockFlightsTest() : stage_(QSize(200, 200)) {}

  testing::Stage stage_;
  FlightList list_;
};

TEST_F(DockFlightsTest, ALandingRemovesOnlyThatFlight) {
  auto* overlay = new DockFlightOverlay(&stage_.root(), &list_, drawSquare);
  stage_.show();
  const DockFlight first({0, 0, 20, 20}, {150, 150, 20, 20}, "a");
  list_.admit(first, false);
  // The 0.3 s head start keeps the two flights apart: the first must be further along, and must
  // land while the second is still under way.
  stage_.clock().advance(0.3);
  const DockFlight second({0, 0, 20, 20}, {150, 150, 20, 20}, "b");
  list_.admit(second, false);
  ASSERT_EQ(list_.flights().size(), 2u);
  EXPECT_GT(*overlay->progressOf(first.id), *overlay->progressOf(second.id));

  const double settles = Animation::of(MotionSpec::collapse).duration();
  // t counts the first flight's time, which is already 0.3 s. The loop ends about 0.05 s after
  // that flight settles, when the second still has about 0.25 s to go.
  for (double t = 0.3; t < settles + 0.05; t += 1.0 / 60) stage_.clock().advance(1.0 / 60);
  ASSERT_EQ(list_.flights().size(), 1u);
  EXPECT_EQ(list_.flights().front(), second);
  EXPECT_FALSE(overlay->progressOf(first.id).has_value());
  // Thirty frames are half a second, enough for the second flight's remaining quarter.
  for (int i = 0; i < 30; ++i) stage_.clock().advance(1.0 / 60);
  EXPECT_TRUE(list_.flights().empty());
}

TEST_F(DockFlightsTest, AFrozenOverlayDrawsEveryFlightThereAndLandsNone) {
  auto* overlay = new DockFlightOverlay(&stage_.root(), &list_, drawSquare, 0.5);
  list_.admit(DockFlight({0, 0, 40, 40}, {160, 0, 40, 40}, "top"), false);
  list_.admit(DockFlight({0, 160, 40, 40}, {160, 160, 40, 40}, "bottom"), false);
  stage_.show();
  // Three seconds pass on the clock, yet the fixed progress of 0.5 must neither move nor land a
  // flight.
  stage_.clock().advance(3);
  ASSERT_EQ(list_.flights().size(), 2u);
  EXPECT_EQ(overlay->progressOf(list_.flights()[0].id), 0.5);

  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "dock-flights-frozen");
  // Halfway, each face is centred at x 100 and 0.65 of its 40 px: 26 px across.
  for (const int y : {20, 180}) {
    // 26 px around x 100 reach from 87 to 113, so 88 is inside and 85 outside; x 20 is the middle
    // of the starting frame.
    EXPECT_TRUE(pixelNear(image, QPoint(100, y), kFace)) << y;
    EXPECT_TRUE(pixelNear(image, QPoint(88, y), kFace)) << y;
    EXPECT_FALSE(pixelNear(image, QPoint(85, y), kFace)) << y;
    EXPECT_FALSE(pixelNear(image, QPoint(20, y), kFace)) << y;
  }
}

TEST_F(DockFlightsTest, ClearingTheListRemovesTheFlightsAtOnce) {
  auto* overlay = new DockFlightOverlay(&stage_.root(), &list_, drawSquare);
  stage_.show();
  list_.admit(DockFlight({0, 0, 40, 40}, {160, 0, 40, 40}, "a"), false);
  const std::uint64_t id = list_.flights().front().id;
  list_.setFlights({});
  // The clock has not moved since the list was emptied, so the flight has to go without waiting
  // for a frame.
  EXPECT_FALSE(overlay->progressOf(id).has_value());
  EXPECT_TRUE(testing::render(stage_.root()).pixelColor(20, 20) != kFace);
}

}  // namespace
}  // namespace crandle::ui
