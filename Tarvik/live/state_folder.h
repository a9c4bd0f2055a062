#ifndef TARVIK_TARVIK_LIVE_STATE_FOLDER_H_
#define TARVIK_TARVIK_LIVE_STATE_FOLDER_H_

// The folder that holds Tarvik's own files for one Mac, opened once: a rooted folder and the
// state folder's path below it. Every read and write of the state (the model's files, the rule
// store and its installs) goes through the rooted folder, so inside a Mac folder a link on the
// way resolves inside that Mac, never on the host.

#include <optional>
#include <string>

#include "RimvaleCore/files/item_path.h"
#include "platform/mac_choice.h"
#include "platform/own_folders.h"
#include "platform/rooted_folder.h"

namespace tarvik {

// A folder of this computer's below a folder the user named (a data home): every folder of
// `below` must be the user's own (platform/own_folders.h).
struct OwnPlace {
  std::string home;   // followed as it is given
  std::string below;  // relative: "tarvik/macs"

  std::string path() const { return below.empty() ? home : home + "/" + below; }
};

struct OwnStateFolder;

struct StateFolder {
  platform::RootedFolder root;
  std::string relative;  // the state folder below `root`; "" for `root` itself

  // The state folder as a path below `root` ("/" for `root` itself).
  rimvale::ItemPath path() const;

  // The folder at the host path `folder`: below the Mac folder of `mac` when it lies inside
  // it, resolved as that Mac's paths are (in the root of the Mac folder); otherwise the host
  // folder itself, made first when missing. Nothing when the folder it is reached through
  // cannot be opened.
  static std::optional<StateFolder> open(const std::string& folder,
                                         const std::optional<platform::MacChoice>& mac);
  // The folder of `place`, reached as platform/own_folders.h walks, with `make` made first
  // when missing; through the descriptor that walk ends with, so that no name on the way is
  // resolved again. Its links inside are the user's own.
  static OwnStateFolder reach(const OwnPlace& place, bool make);
};

// What is found at an OwnPlace: its folder, or why it cannot be used; neither when it is missing.
struct OwnStateFolder {
  std::optional<StateFolder> folder = {};
  std::optional<platform::OwnFolderProblem> problem = {};
};

// Whether the host path `path` is the Mac folder `macFolder` or lies below it.
bool isInsideMacFolder(const std::string& path, const std::string& macFolder);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_LIVE_STATE_FOLDER_H_
