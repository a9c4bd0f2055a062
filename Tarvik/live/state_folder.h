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
#include "platform/rooted_folder.h"

namespace tarvik {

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
};

// Whether the host path `path` is the Mac folder `macFolder` or lies below it.
bool isInsideMacFolder(const std::string& path, const std::string& macFolder);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_LIVE_STATE_FOLDER_H_
