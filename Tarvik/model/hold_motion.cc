/*
 * Turns holds and put-backs into flights between the recorded frames of rows and sidebar entries.
 * Each admitted flight leaves an entry in landings_ under its id. When flightsChanged gets a list
 * without that flight, the entry is taken out and applied: a bump, a lower landing count or a row
 * shown again. flyHeld also remembers where its rows were, and flyBack depends on that memory and
 * clears it.
 */
#include "Tarvik/model/hold_motion.h"

#include <algorithm>
#include <utility>

namespace tarvik {

using crandle::ui::DockFlight;
using crandle::ui::WindowRect;

std::optional<DockFlight> HoldMotion::launch(WindowRect from, WindowRect to, std::string tag,
                                             bool back) {
  DockFlight flight(from, to, std::move(tag), back);
  // admit returns the list of flights to keep. When the new flight is not in it, flights stays
  // untouched and the caller records no landing.
  std::vector<DockFlight> admitted = DockFlight::admit(flight, *flights, reduceMotion);
  if (std::ranges::find(admitted, flight) == admitted.end()) return std::nullopt;
  flights.set(std::move(admitted));
  return flight;
}

void HoldMotion::addBump(Area area) {
  std::map<Area, int> counted = *bumps;
  ++counted[area];
  bumps.set(std::move(counted));
}

void HoldMotion::flyHeld(const std::vector<Row>& rows) {
  // The frames are copied, so a later flyBack does not need rowFrames to still have these rows.
  heldFrom_.clear();
  for (const Row& row : rows) {
    if (const auto frame = rowFrames.find(row.id); frame != rowFrames.end())
      heldFrom_[row.id] = {frame->second, row.name};
  }
  const auto held = tileFrames.find(Area::held);
  int admitted = 0;
  for (const Row& row : rows) {
    const auto from = heldFrom_.find(row.id);
    if (from == heldFrom_.end() || held == tileFrames.end()) continue;
    if (auto flight = launch(from->second.frame, held->second, row.name, false)) {
      // admitted is 0 only for the first flight let in, so three flying rows give one bump, not
      // three.
      landings_[flight->id] = {.kind = Landing::Kind::held, .bump = admitted == 0};
      ++admitted;
    }
  }
  if (admitted > 0) {
    landingOnHeld.set(*landingOnHeld + admitted);
  } else {
    addBump(Area::held);
  }
}

void HoldMotion::flyBack(const std::vector<std::string>& ids) {
  const auto held = tileFrames.find(Area::held);
  std::set<std::string> coming = *arriving;
  for (const std::string& id : ids) {
    const auto from = heldFrom_.find(id);
    if (from == heldFrom_.end() || held == tileFrames.end()) continue;
    if (auto flight = launch(from->second.frame, held->second, from->second.name, true)) {
      landings_[flight->id] = {.kind = Landing::Kind::show, .row = id};
      coming.insert(id);
    }
  }
  if (coming != *arriving) arriving.set(std::move(coming));
  heldFrom_.clear();
}

void HoldMotion::fly(const std::string& id, const std::string& name, Area area) {
  const auto from = rowFrames.find(id);
  const auto to = tileFrames.find(area);
  if (from != rowFrames.end() && to != tileFrames.end()) {
    if (auto flight = launch(from->second, to->second, name, false)) {
      landings_[flight->id] = {.kind = Landing::Kind::bump, .area = area};
      return;
    }
  }
  addBump(area);
}

void HoldMotion::flightsChanged(std::vector<DockFlight> remaining) {
  const std::vector<DockFlight> before = *flights;
  for (const DockFlight& flight : before) {
    if (std::ranges::find(remaining, flight) != remaining.end()) continue;
    const auto landing = landings_.find(flight.id);
    if (landing == landings_.end()) continue;
    // Copied out and erased before land runs, so a landing applies once and nothing refers to the
    // erased entry.
    const Landing landed = landing->second;
    landings_.erase(landing);
    land(landed);
  }
  // Set after the landings, so whoever reads the new list finds counts and rows already updated.
  flights.set(std::move(remaining));
}

void HoldMotion::land(const Landing& landing) {
  switch (landing.kind) {
    case Landing::Kind::held:
      landingOnHeld.set(*landingOnHeld - 1);
      if (landing.bump) addBump(Area::held);
      return;
    case Landing::Kind::bump:
      addBump(landing.area);
      return;
    case Landing::Kind::show: {
      std::set<std::string> coming = *arriving;
      coming.erase(landing.row);
      arriving.set(std::move(coming));
      return;
    }
  }
}

}  // namespace tarvik
