/*
 * Builds the two state-folder lines, with each path put through oneLine and the problem folder
 * given as a Mac path in the first.
 */
#include "Tarvik/app/state_place_line.h"

#include "Tarvik/app/launch_refusal.h"
#include "TarvikCore/text/words.h"
#include "base/one_line.h"

namespace tarvik {
namespace {

// The host path `folder` inside the Mac folder `macFolder` as the Mac names it.
std::string macPathOf(const std::string& folder, const std::string& macFolder) {
  if (!isInsideMacFolder(folder, macFolder)) return folder;
  // With macFolder /mnt/mac, /mnt/mac/Users/ann becomes /Users/ann; an empty rest, the Mac folder
  // itself, becomes the root.
  const std::string below = folder.substr(macFolder.size());
  return below.empty() ? "/" : below;
}

}  // namespace

std::optional<std::string> statePlaceLine(const StatePlace& place, const platform::MacChoice& mac) {
  if (place.onMac || !place.problem) return std::nullopt;
  return Words::stateKeptHere(place.problem->kind, base::oneLine(place.folder),
                              base::oneLine(macPathOf(place.problem->folder, mac.folder)));
}

std::string stateRefusalLine(const platform::OwnFolderProblem& problem) {
  return Words::stateRefused(troubleOf(problem.kind), base::oneLine(problem.folder));
}

}  // namespace tarvik
