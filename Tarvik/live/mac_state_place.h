#ifndef TARVIK_TARVIK_LIVE_MAC_STATE_PLACE_H_
#define TARVIK_TARVIK_LIVE_MAC_STATE_PLACE_H_

// Where Tarvik keeps its state for one Mac (settings, the trusted list, the snapshot, the last
// scan, the log, the installed rule pack).
//
// The demo Mac keeps it in its data folder (Users/<user>/Library/Application Support/<bundle
// id>) while every folder from the Mac folder down to it is a real folder, never a link or a
// file, of this user (or root's above the user's home), and the last of them that exists can be
// written. Every other case keeps it in
// this computer's folder for Macs, one folder per Mac and user: a mounted Mac always, since a
// Mac being looked at is often read-only, foreign or mounted at different places, and a demo Mac
// whose data folder cannot be used. That folder is named by a digest of the Mac folder's stable
// key (platform/folder_key.h: the file system's UUID and the folder's path in it, so a volume
// mounted again at another place, or seen through a bind or mirror mount, finds its state; else
// the folder's path) and the user, and holds a record of the Mac it was made for
// (platform/mac_identity.h): a Mac whose identity differs, at the same path or with the same
// UUID, gets a folder of its own beside it, named by the same digest and a number. Every folder
// from the user's data home down to it must be this user's own, never a link. Held files are
// not state: they stay in the Mac's data folder, where a put back is a rename.

#include <optional>
#include <string>
#include <variant>

#include "Tarvik/live/state_folder.h"
#include "TarvikCore/app/folder_trouble.h"
#include "platform/mac_choice.h"
#include "platform/mac_identity.h"

namespace tarvik {

// Why a data folder on the Mac cannot keep the state; none when it can.
struct MacFolderProblem {
  using Kind = FolderTrouble;
  Kind kind;
  std::string folder;  // the host path of the folder on the way that has it

  friend bool operator==(const MacFolderProblem&, const MacFolderProblem&) = default;
};

// What keeps a folder on the way here from being the user's own.
FolderTrouble troubleOf(platform::OwnFolderProblem::Kind kind);

// The name of the record of the Mac that a state folder on this computer was made for.
inline constexpr std::string_view kMacRecordFile = "mac.json";

struct StatePlace {
  std::string folder;  // the state folder, a host path
  bool onMac = false;  // inside the Mac folder, reached through its confinement
  // Why the state is kept on this computer and not in the Mac's data folder; none on the Mac,
  // and none for a Mac whose data folder could be used.
  std::optional<MacFolderProblem> problem = {};
  // For a folder on this computer: the way to it, below the data home; none on the Mac and for
  // a state folder given as a host path (a debug one).
  std::optional<OwnPlace> own = {};
  // A folder on that way that is not the user's own, so that no state folder is used.
  std::optional<platform::OwnFolderProblem> refused = {};
  // The folder for Macs that an older Tarvik, which named Macs by their paths, kept this Mac's
  // state in: renamed to `folder` when that is opened, so that every way to the Mac finds it.
  std::optional<std::string> formerName = {};
  // The Mac as this start sees it, recorded in a state folder on this computer.
  platform::MacIdentity identity = {};
};

// The problem of the data folder at the host path `dataFolder` inside the folder of `mac`:
// each folder on the way, looked at without following a link, is the user's, or root's above
// the user's home (Users/<user>), as on every Mac; those missing yet will be made in the last
// one there.
std::optional<MacFolderProblem> macFolderProblem(const platform::MacChoice& mac,
                                                 const std::string& dataFolder);

// The place of the state of `mac` whose data folder is `dataFolder`; `macs` is this computer's
// folder for Macs ($XDG_DATA_HOME/tarvik/macs). A data folder outside the Mac folder (a debug
// state folder) is the place itself. Of the folders named by the Mac's key, the first whose
// record fits the Mac's identity is taken, else the first without a record (kept by a Tarvik
// that made none), else the folder an older Tarvik named by the Mac folder's path when it has
// no record or one that fits, else a new one.
StatePlace chooseStatePlace(const platform::MacChoice& mac, const std::string& dataFolder,
                            const OwnPlace& macs);

// Opens the state folder of `place`. One on this computer is made first (mode 0700), or renamed
// from its former name, and is given the record of `place`'s identity when it has none; when it
// is made anew, it takes a
// copy of the files kept before in the Mac's data folder `dataFolder` (the regular files at
// its top, reached without following any link), which stays as it was. Why it cannot be
// opened otherwise: a folder on the way that is not the user's own, or cannot be opened.
std::variant<StateFolder, platform::OwnFolderProblem> openStateFolder(
    const StatePlace& place, const platform::MacChoice& mac, const std::string& dataFolder);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_LIVE_MAC_STATE_PLACE_H_
