#ifndef TARVIK_RIMVALECORE_UPDATES_UPDATE_INSTALL_H_
#define TARVIK_RIMVALECORE_UPDATES_UPDATE_INSTALL_H_

// The two routes an update run carries out itself, each on a child thread of the run: the
// install from a feed archive and the Homebrew upgrade. Each reports its steps before the
// finished one and gives the finished step back for the run to enter.

#include <optional>
#include <stop_token>
#include <string_view>

#include "RimvaleCore/updates/swap_gate.h"
#include "RimvaleCore/updates/update_door.h"
#include "RimvaleCore/updates/update_finding.h"
#include "RimvaleCore/updates/update_run.h"
#include "RimvaleCore/updates/update_step.h"

namespace rimvale::UpdateRun {

// How an install or upgrade ended.
struct Ending {
  UpdateStep step;
  std::optional<Swap> swap = {};
};

// The steps of an install from the finding's archive, the swap inside `gate`.
Ending install(const UpdateFinding& finding, const UpdateRoute::Install& route,
               const UpdateDoor& door, SwapGate& gate, const Progress& progress,
               std::stop_token stop);

// The upgrade of the finding's cask, all of it inside `gate`.
Ending upgrade(const UpdateFinding& finding, const UpdateRoute::Brew& route, const UpdateDoor& door,
               SwapGate& gate, const Progress& progress, std::stop_token stop);

// Asks the app to quit and waits up to the door's `quitWait` (on a clock that counts through
// sleep), looking every 0.1 s; a stop does not end the wait. Whether the app no longer runs.
bool quitAndWait(const AppIdentity& app, const UpdateDoor& door);

// The last line Homebrew printed: the last piece between line breaks that is not empty once
// its blanks are trimmed, or "".
std::string lastLine(std::string_view output);

// The percentage a download fraction reports: cut toward zero and held within 0 to 100; a
// fraction that is not a number gives 0.
int percentOf(double fraction);

// The room the install needs (three times the size) and the download limit (the size and a
// twentieth of it), saturating at the largest 64-bit count.
std::int64_t spaceNeeded(std::int64_t size);
std::int64_t downloadLimit(std::int64_t size);

}  // namespace rimvale::UpdateRun

#endif  // TARVIK_RIMVALECORE_UPDATES_UPDATE_INSTALL_H_
