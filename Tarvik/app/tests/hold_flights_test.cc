// The flights of held rows over a window: fed from the hold motion, landing back into it, all
// landing when the layer goes, and the face they show.

#include "Tarvik/app/hold_flights.h"

#include <gtest/gtest.h>

#include "CrandleUI/logic/motion.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"

namespace tarvik {
namespace {

using crandle::ui::testing::over;
using crandle::ui::testing::pixelNear;

// Flies held rows from their list frames to the held tile on a stage whose clock the test moves by
// hand. The fixture puts the frames into the shared `motion`, `flyHeld` adds flights to it, and
// `HoldFlights` draws them and reports landings back. The tests then read that same `motion` or
// the rendered pixels.
class HoldFlightsTest : public ::testing::Test {
 protected:
  HoldFlightsTest() : stage(QSize(400, 300)) {
    motion->tileFrames[Area::held] = {10, 250, 150, 30};
    motion->rowFrames["/a"] = {180, 20, 200, 44};
    motion->rowFrames["/b"] = {180, 80, 200, 44};
  }

  // Steps the clock frame by frame through the collapse animation, plus 0.1 s so that rounding
  // can't leave a flight just short of its end.
  void settle() {
    const double seconds = crandle::ui::Animation::of(crandle::MotionSpec::collapse).duration();
    for (double t = 0; t < seconds + 0.1; t += 1.0 / 60) stage.clock().advance(1.0 / 60);
  }

  crandle::ui::testing::Stage stage;
  std::shared_ptr<HoldMotion> motion = std::make_shared<HoldMotion>();
};

TEST_F(HoldFlightsTest, FlightsOfTheMotionFlyAndTheirLandingsReachIt) {
  HoldFlights flights(&stage.root(), motion);
  stage.show();
  motion->flyHeld({{"/a", "Alpha"}, {"/b", "Beta"}});
  EXPECT_EQ(*motion->landingOnHeld, 2);
  ASSERT_TRUE(flights.overlay()->progressOf(motion->flights->front().id));
  settle();
  EXPECT_TRUE(motion->flights->empty());
  EXPECT_EQ(*motion->landingOnHeld, 0);
  // Two rows landed together, yet the tile bumps once.
  EXPECT_EQ(motion->bumps->at(Area::held), 1);
}

TEST_F(HoldFlightsTest, FlightsStillInTheAirLandWhenTheLayerGoes) {
  {
    HoldFlights flights(&stage.root(), motion);
    stage.show();
    // The clock is never advanced, so only the destructor at the end of this scope can land the
    // flight.
    motion->flyHeld({{"/a", "Alpha"}});
  }
  EXPECT_TRUE(motion->flights->empty());
  EXPECT_EQ(*motion->landingOnHeld, 0);
}

TEST_F(HoldFlightsTest, AFaceIsACardWithTheDocumentWellAndTheName) {
  HoldFlights flights(&stage.root(), motion, 0.0);
  motion->flyHeld({{"/a", "Alpha"}});
  stage.show();
  const QImage image = crandle::ui::testing::render(stage.root());
  crandle::ui::testing::savePng(image, "hold-flight-face");
  // Colours are layered as painted, card over background and well over card, so translucent tokens
  // still compare correctly.
  const QColor card = over(crandle::ui::tokenColor(crandle::ui::Surface::card(), &stage.root()),
                           stage.background());
  const QColor well =
      over(crandle::ui::tokenColor(crandle::ui::Surface::control(), &stage.root()), card);
  // The face fills the row's frame at (180, 20), 200 × 44: the well 12 px in, 30 px tall.
  EXPECT_TRUE(pixelNear(image, QPoint(370, 30), card));
  // The well starts at x 192 and, centred in 44 px, at y 27, so this point lies just inside its
  // corner.
  EXPECT_TRUE(pixelNear(image, QPoint(194, 30), well));
  int inked = 0;
  for (int x = 232; x < 300; ++x) {
    for (int y = 34; y < 50; ++y) inked += image.pixelColor(x, y).lightness() < 120;
  }
  EXPECT_GT(inked, 20) << "the name is written beside the well";
}

}  // namespace
}  // namespace tarvik
