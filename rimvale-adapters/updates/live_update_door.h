#ifndef TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UPDATE_DOOR_H_
#define TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UPDATE_DOOR_H_

// The update door that acts on the Mac folder itself: downloads over HTTPS into the Mac's disk,
// disk queries and moves through its confined folder (nothing lands outside the Mac folder),
// archives through the Mac's tools as the tool table maps them here, the team check and the
// Gatekeeper assessment over the full code check of the new bundle, the Mac's running
// processes, and Homebrew through the process runner.
//
// No Mac app can be started here: `launch` starts nothing, and no downloaded program is ever run.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "RimvaleCore/bundles/bundle_reader.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/removal/trash.h"
#include "RimvaleCore/updates/update_door.h"
#include "platform/code_signature/signing_anchors.h"
#include "platform/mac_choice.h"
#include "platform/mac_tools/mac_tool_table.h"
#include "rimvale-adapters/disk/mac_disk.h"
#include "rimvale-adapters/updates/live_unpack.h"

namespace rimvale {

// What tests replace in a live door: the tools (live: MacTools::live()) and the roots its
// downloads trust in place of the system's.
struct LiveDoorSeams {
  std::optional<platform::MacTools> tools = std::nullopt;
  std::optional<std::string> trustedRoots = std::nullopt;
};

class LiveUpdateDoor {
 public:
  LiveUpdateDoor() = delete;

  static constexpr double kGatekeeperSeconds = 30.0;
  static constexpr double kQuitWaitSeconds = 20;
  // Suggested time-outs for callers.
  static constexpr double kStallSeconds = 60;
  static constexpr double kUnpackSeconds = 600;

  using Open = std::function<bool(const base::Url&, std::stop_token)>;
  // The live caller's `open`: nothing here opens an App Store, Software Update or bundle
  // address, so it answers false for every one, and such findings end as not opened.
  static bool openNothing(const base::Url& url, std::stop_token stop);

  // The Mac the door works on: its disk and places, and the folder it was chosen as.
  struct Mac {
    MacDisk disk;
    platform::MacChoice choice;
  };
  // The door. `open` answers for places it opened (the live caller's answers false for every
  // place nothing here opens); without `brew` the door has no Homebrew. Code signatures are
  // checked against `anchors`.
  static UpdateDoor make(std::shared_ptr<Trash> trash, BundleReader reader, Open open,
                         std::optional<ItemPath> brew, double stallSeconds, double unpackSeconds,
                         Mac mac, platform::SigningAnchors anchors, LiveDoorSeams seams = {});

  // See unpackArchive.
  static UnpackResult unpack(const UnpackPlace& place, const ItemPath& archive,
                             UpdateRoute::Archive kind, const ItemPath& dest, double seconds,
                             std::stop_token stop);

  // Whether the bundle folder passes the full code check with a Developer ID application
  // signature of `team` (BundleCheck::meetsTeam).
  static bool meetsTeam(const DiskFileSystem& disk, const ItemPath& path, const std::string& team,
                        const platform::SigningAnchors& anchors);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UPDATE_DOOR_H_
