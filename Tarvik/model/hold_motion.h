#ifndef TARVIK_TARVIK_MODEL_HOLD_MOTION_H_
#define TARVIK_TARVIK_MODEL_HOLD_MOTION_H_

// The state of the small animation that goes with holding and putting back: faces flying
// between rows and the sidebar's entries, and the count bumps where they land. The model owns
// one; the flight layer and the sidebar observe it.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CrandleUI/logic/dock_flight.h"
#include "CrandleUI/logic/window_geometry.h"
#include "Tarvik/model/published.h"
#include "TarvikCore/app/area.h"

namespace tarvik {

class HoldMotion final {
 public:
  // The flights in the air, oldest first.
  Published<std::vector<crandle::ui::DockFlight>> flights;
  // Per area, how many landings reached its entry; values only grow.
  Published<std::map<Area, int>> bumps;
  // Rows whose face is flying back to them, drawn fully transparent meanwhile.
  Published<std::set<std::string>> arriving;
  // Flights toward the Held entry that have not landed yet.
  Published<int> landingOnHeld;

  // Where each row that can fly was last seen, by row id, and each area's sidebar entry.
  std::map<std::string, crandle::ui::WindowRect> rowFrames;
  std::map<Area, crandle::ui::WindowRect> tileFrames;
  bool reduceMotion = false;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_HOLD_MOTION_H_
