#ifndef TARVIK_TARVIK_MODEL_HOLD_MOTION_H_
#define TARVIK_TARVIK_MODEL_HOLD_MOTION_H_

// The state of the small animation that goes with holding and putting back: faces flying
// between rows and the sidebar's entries, and the count bumps where they land. The model owns
// one; the flight layer and the sidebar observe it.

#include <cstdint>
#include <map>
#include <optional>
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
  // A row that flies: its id in its list and the name its face shows.
  struct Row {
    std::string id;
    std::string name;
  };

  // Faces fly from the held rows to the Held entry, at most three at once; only the first
  // admitted one bumps Held when it lands. Without any flight Held bumps at once.
  void flyHeld(const std::vector<Row>& rows);
  // Faces fly back from the Held entry to the rows of the last hold that an undo put back;
  // those rows stay transparent until their face lands.
  void flyBack(const std::vector<std::string>& ids);
  // A face flies from the held row `id` to the entry of `area`, which bumps on landing, or at
  // once when no face can fly.
  void fly(const std::string& id, const std::string& name, Area area);
  // The flight layer's list after it removed the flights that landed: their landings apply.
  void flightsChanged(std::vector<crandle::ui::DockFlight> remaining);
  // Forgets the rows of the last hold.
  void forgetHeldRows() { heldFrom_.clear(); }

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

 private:
  // What a flight does when it lands.
  struct Landing {
    enum class Kind { held, bump, show };
    Kind kind;
    bool bump = false;         // held: the Held entry bumps
    Area area = Area::status;  // bump: the entry that bumps
    std::string row{};         // show: the row that shows again
  };
  struct HeldRow {
    crandle::ui::WindowRect frame;
    std::string name;
  };

  // The flight when admitted.
  std::optional<crandle::ui::DockFlight> launch(crandle::ui::WindowRect from,
                                                crandle::ui::WindowRect to, std::string tag,
                                                bool back);
  void addBump(Area area);
  void land(const Landing& landing);

  std::map<std::uint64_t, Landing> landings_;
  std::map<std::string, HeldRow> heldFrom_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_HOLD_MOTION_H_
