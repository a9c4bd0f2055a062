#ifndef TARVIK_RIMVALECORE_UPDATES_UPDATE_RUN_H_
#define TARVIK_RIMVALECORE_UPDATES_UPDATE_RUN_H_

// Carries out the updates a person chose: opens the App Store, Software Update or the app
// itself where the person finishes; reports casks that need Terminal; upgrades Homebrew casks;
// downloads, checks and swaps in the new bundle of apps with an appcast feed, the old one kept
// in the Trash. Reaches the Mac only through the door. Put back undoes the swaps of a run.

#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/updates/update_door.h"
#include "RimvaleCore/updates/update_finding.h"
#include "RimvaleCore/updates/update_step.h"

namespace rimvale::UpdateRun {

// The most installs and Homebrew upgrades under way at once.
inline constexpr int kParallel = 3;
// The download limit when the feed gives no size.
inline constexpr std::int64_t kMaxDownload = 4294967296;
// The Homebrew time limit, in seconds.
inline constexpr double kBrewSeconds = 600;

// The step an app is at, by its path; called from several threads at once.
using Progress = std::function<void(const ItemPath&, const UpdateStep&)>;

// Runs every finding to a finished step and gives, for each finding in order, the outcome
// entered last for its app's path. Hand-overs are opened first (all App Store findings through
// one link); then at most kParallel installs or Homebrew upgrades run at once, each on a thread
// of its own, and one gate lets only one swap or upgrade go at a time, in arrival order. A stop
// is looked at before and after the download, before the swap, and before and after an
// upgrade; a swap that has entered the gate always finishes. Never fails.
std::vector<Outcome> run(const std::vector<UpdateFinding>& findings, const UpdateDoor& door,
                         const Progress& progress, std::stop_token stop);

// Puts the old versions of the swaps back, last outcome first: the new version goes to the
// Trash and the old one comes back to its path (an app that will not quit is skipped; a failed
// return moves the new version back). Starts no app. The paths whose old version is back, in
// the order handled. Never fails.
std::vector<ItemPath> putBack(const std::vector<Outcome>& outcomes, const UpdateDoor& door);

}  // namespace rimvale::UpdateRun

#endif  // TARVIK_RIMVALECORE_UPDATES_UPDATE_RUN_H_
