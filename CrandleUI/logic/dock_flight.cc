/*
 * Works out a flight's place from its two rectangles and a progress value, and decides from the
 * motion setting and the list's size whether a new flight joins.
 */
#include "CrandleUI/logic/dock_flight.h"

#include <algorithm>
#include <atomic>

namespace crandle::ui {
namespace {

std::uint64_t nextFlightId() {
  // Atomic, so flights built at the same time still get distinct ids; the first is 1.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

double midX(const WindowRect& rect) { return rect.x + rect.width / 2; }
double midY(const WindowRect& rect) { return rect.y + rect.height / 2; }

}  // namespace

DockFlight::DockFlight(WindowRect from, WindowRect to, std::string tag, bool back)
    : id(nextFlightId()), from(from), to(to), tag(std::move(tag)), back(back) {}

std::vector<DockFlight> DockFlight::admit(DockFlight flight, std::vector<DockFlight> current,
                                          bool reduceMotion) {
  if (reduceMotion || current.size() >= most) return current;
  current.push_back(std::move(flight));
  return current;
}

FlightPlace DockFlight::at(double t) const {
  const double p = back ? 1 - t : t;
  FlightPlace place;
  place.x = midX(from) + p * (midX(to) - midX(from));
  place.y = midY(from) + p * (midY(to) - midY(from));
  place.scale = p <= 0 ? 1 : 1 - 0.7 * std::min(p, 1.0);
  // Opacity stays 1 until p reaches 0.6, then falls evenly: p = 0.8 gives 1 - 0.2 / 0.4 = 0.5.
  place.opacity = p < 0.6 ? 1 : std::max(0.0, 1 - (p - 0.6) / 0.4);
  return place;
}

}  // namespace crandle::ui
