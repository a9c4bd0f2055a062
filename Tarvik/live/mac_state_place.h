#ifndef TARVIK_TARVIK_LIVE_MAC_STATE_PLACE_H_
#define TARVIK_TARVIK_LIVE_MAC_STATE_PLACE_H_

// Where Tarvik keeps its state for one Mac (settings, the trusted list, the snapshot, the last
// scan, the log, the installed rule pack).
//
// The demo Mac keeps it in its data folder (Users/<user>/Library/Application Support/<bundle
// id>) while every folder from the Mac folder down to it is a real folder of this user, never a
// link or a file, and the last of them that exists can be written. Every other case keeps it in
// this computer's folder for Macs, one folder per Mac and user, named by a digest of the Mac
// folder's stable key (platform/folder_key.h: the file system's UUID and the folder's path in
// it, so a volume mounted again at another place finds its state; else the folder's path) and
// the user: a mounted Mac always, since a Mac being looked at is often read-only, foreign or
// mounted at different places, and a demo Mac whose data folder cannot be used. Held files are
// not state: they stay in the Mac's data folder, where a put back is a rename.

#include <optional>
#include <string>

#include "Tarvik/live/state_folder.h"
#include "platform/mac_choice.h"

namespace tarvik {

struct StatePlace {
  std::string folder;               // the state folder, a host path
  bool onMac = false;               // inside the Mac folder, reached through its confinement
  std::optional<std::string> note;  // one line: where the state is kept and why not on the Mac
};

// Why a data folder on the Mac cannot keep the state; none when it can.
struct MacFolderProblem {
  enum class Kind { link, notFolder, otherUser, readOnly, notWritable, unreadable };
  Kind kind;
  std::string folder;  // the host path of the folder on the way that has it
};

// The problem of the data folder at the host path `dataFolder` inside the Mac folder
// `macFolder`: each folder on the way, looked at without following a link; those missing yet
// will be made in the last one there.
std::optional<MacFolderProblem> macFolderProblem(const std::string& macFolder,
                                                 const std::string& dataFolder);

// The place of the state of `mac` whose data folder is `dataFolder`; `macsFolder` is this
// computer's folder for Macs ($XDG_DATA_HOME/tarvik/macs). A data folder outside the Mac
// folder (a debug state folder) is the place itself.
StatePlace chooseStatePlace(const platform::MacChoice& mac, const std::string& dataFolder,
                            const std::string& macsFolder);

// Opens the state folder of `place`. One on this computer is made first (mode 0700); when it is
// made anew, it takes a copy of the files kept before in the Mac's data folder `dataFolder`
// (the regular files at its top, reached without following any link), which stays as it was.
std::optional<StateFolder> openStateFolder(const StatePlace& place, const platform::MacChoice& mac,
                                           const std::string& dataFolder);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_LIVE_MAC_STATE_PLACE_H_
