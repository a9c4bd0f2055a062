#ifndef TARVIK_TARVIK_LIVE_LIVE_SOURCES_H_
#define TARVIK_TARVIK_LIVE_LIVE_SOURCES_H_

// The model's live readers on the chosen Mac: its startup items, rule packs and scans, privacy
// access, watches, launchd jobs and file facts, over the adapters of the Mac, and this
// computer's own power, live use and key store.

#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "Tarvik/live/state_folder.h"
#include "Tarvik/model/sources.h"
#include "base/plist.h"
#include "platform/mac_choice.h"

namespace tarvik {

struct LiveSourcesSetup {
  platform::MacChoice mac;
  // The application's data folder on the Mac, a host path: held files live in its "Held",
  // which no scan reads.
  std::string dataFolder;
  // The trusted list key's account; "tarvik" when empty.
  std::string bundleId;
  // The program's resource folder, which holds the built-in "Rules"; none: no built-in pack
  // and no trait rules.
  std::optional<std::string> resources;
  // The program's Info.plist, which names the rule feed.
  std::optional<base::PlistDictionary> info;
  // Its CFBundleShortVersionString, which a rule pack may require; "0.1.0" when none.
  std::optional<std::string> shortVersion;
  // Where Tarvik's state for this Mac is kept (mac_state_place.h): the installed rule pack is
  // its "Rules". None: the data folder itself.
  std::optional<StateFolder> state = std::nullopt;

  // The running program's resource folder, and its Info.plist of `infoPlist`, the bytes
  // platform::MainBundle read (none: no Info.plist).
  static LiveSourcesSetup of(platform::MacChoice mac, std::string dataFolder, std::string bundleId,
                             const std::optional<base::Bytes>& infoPlist);
};

// The three launch folders the startup watch follows: the home's Library/LaunchAgents, and
// the local Library's LaunchAgents and LaunchDaemons.
std::vector<rimvale::ItemPath> launchFolders(const rimvale::Roots& roots);

// The live sources; nothing when the Mac's folder or the state folder cannot be opened. Every
// closure may be called from any thread.
std::optional<Sources> makeLiveSources(const LiveSourcesSetup& setup);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_LIVE_LIVE_SOURCES_H_
