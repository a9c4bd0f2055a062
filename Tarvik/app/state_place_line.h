#ifndef TARVIK_TARVIK_APP_STATE_PLACE_LINE_H_
#define TARVIK_TARVIK_APP_STATE_PLACE_LINE_H_

// The lines that say where Tarvik keeps a Mac's state: the one a start says, and the window
// shows, when it keeps the state on this computer because the Mac's folder cannot keep it; and
// the refusal of a folder for it that is not the user's own. Paths as launch refusals write them
// (launch_refusal.h), the Mac's folder as a Mac path.

#include <optional>
#include <string>

#include "Tarvik/live/mac_state_place.h"
#include "platform/mac_choice.h"
#include "platform/own_folders.h"

namespace tarvik {

// None when the place has no problem to tell (the state is on the Mac, or the Mac's folder
// could have kept it).
std::optional<std::string> statePlaceLine(const StatePlace& place, const platform::MacChoice& mac);

std::string stateRefusalLine(const platform::OwnFolderProblem& problem);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_STATE_PLACE_LINE_H_
