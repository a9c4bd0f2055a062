/*
 * Checks the path of an item that flies between two rectangles, and the rule that limits how many
 * fly at once. A flight is asked for its place at a time t, where 0 is the start and 1 the
 * landing. Admission takes the current list and returns the new one, so the caller must keep the
 * result.
 */
#include "CrandleUI/logic/dock_flight.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

const WindowRect kFrom{0, 0, 20, 20};    // centre (10, 10)
const WindowRect kTo{100, 200, 40, 40};  // centre (120, 220)

void expectPlace(const FlightPlace& place, const FlightPlace& expected, double t) {
  EXPECT_NEAR(place.x, expected.x, 1e-9) << t;
  EXPECT_NEAR(place.y, expected.y, 1e-9) << t;
  EXPECT_NEAR(place.scale, expected.scale, 1e-9) << t;
  EXPECT_NEAR(place.opacity, expected.opacity, 1e-9) << t;
}

TEST(DockFlightTest, AForwardFlightShrinksAndFadesAsItLands) {
  const DockFlight flight(kFrom, kTo, "item");
  // Worked for t = 0.8: x = 10 + 0.8 * 110 = 98, y = 10 + 0.8 * 210 = 178, scale = 1 - 0.8 * 0.7 =
  // 0.44. Outside 0 to 1 the position runs on along the line, while scale and opacity hold their
  // end values.
  const struct {
    double t;
    FlightPlace place;
  } cases[] = {
      {0, {10, 10, 1, 1}},
      {0.5, {65, 115, 0.65, 1}},
      {0.8, {98, 178, 0.44, 0.5}},
      {1, {120, 220, 0.3, 0}},
      // A spring's overshoot runs on past the landing place.
      {1.1, {131, 241, 0.3, 0}},
      {-0.1, {-1, -11, 1, 1}},
  };
  for (const auto& c : cases) expectPlace(flight.at(c.t), c.place, c.t);
}

TEST(DockFlightTest, ABackFlightRunsThePathInReverse) {
  const DockFlight flight(kFrom, kTo, "item", true);
  expectPlace(flight.at(0), {120, 220, 0.3, 0}, 0);
  expectPlace(flight.at(1), {10, 10, 1, 1}, 1);
}

TEST(DockFlightTest, AtMostThreeFlightsAreAdmittedAndNoneUnderReduceMotion) {
  std::vector<DockFlight> flights;
  for (int i = 0; i < 3; ++i) {
    const DockFlight next(kFrom, kTo, std::to_string(i));
    flights = DockFlight::admit(next, flights, false);
    // Stops the test on a wrong size, since back() on an empty list is undefined.
    ASSERT_EQ(flights.size(), std::size_t(i + 1));
    EXPECT_EQ(flights.back(), next);
  }
  const std::vector<DockFlight> full = flights;
  // A fourth flight is turned away; it does not push out the oldest.
  EXPECT_EQ(DockFlight::admit(DockFlight(kFrom, kTo, "late"), flights, false), full);
  EXPECT_TRUE(DockFlight::admit(DockFlight(kFrom, kTo, "x"), {}, true).empty());
}

TEST(DockFlightTest, FlightsWithTheSameRectanglesAndTagAreTwoFlights) {
  const DockFlight a(kFrom, kTo, "item"), b(kFrom, kTo, "item");
  EXPECT_NE(a, b);
  EXPECT_EQ(a, a);
}

}  // namespace
}  // namespace crandle::ui
