#ifndef TARVIK_CRANDLEUI_LOGIC_DOCK_FLIGHT_H_
#define TARVIK_CRANDLEUI_LOGIC_DOCK_FLIGHT_H_

// A small picture of an item flying across a window from one place to another while the item
// moves between lists (and back again when it is put back): the flight record, the rule that
// admits a new flight (at most three in the air, none under Reduce Motion) and the place of a
// flight at any progress.

#include <cstdint>
#include <string>
#include <vector>

#include "CrandleUI/logic/window_geometry.h"

namespace crandle::ui {

// Where a flight is at one progress: its centre, its scale and its opacity.
struct FlightPlace {
  double x = 0, y = 0;
  double scale = 1;
  double opacity = 1;

  friend bool operator==(const FlightPlace&, const FlightPlace&) = default;
};

struct DockFlight {
  static constexpr std::size_t most = 3;

  // A flight with a new identity, from `from` to `to` in the overlay's coordinates (or back
  // from `to` to `from`); `tag` tells the caller's face what to draw.
  DockFlight(WindowRect from, WindowRect to, std::string tag, bool back = false);

  // The list with `flight` appended, or `current` unchanged under Reduce Motion or when it
  // already holds `most` flights (the new one is dropped, not queued).
  static std::vector<DockFlight> admit(DockFlight flight, std::vector<DockFlight> current,
                                       bool reduceMotion);

  // The place at progress `t` (0 at the start, 1 on landing): along the straight line between
  // the centres (on past the ends outside 0…1), shrinking to 0.3 and fading out over the last
  // 40 % of the way; a back flight runs the path in reverse.
  FlightPlace at(double t) const;

  std::uint64_t id;
  WindowRect from;
  WindowRect to;
  std::string tag;
  bool back;

  friend bool operator==(const DockFlight&, const DockFlight&) = default;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_DOCK_FLIGHT_H_
