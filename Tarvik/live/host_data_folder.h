#ifndef TARVIK_TARVIK_LIVE_HOST_DATA_FOLDER_H_
#define TARVIK_TARVIK_LIVE_HOST_DATA_FOLDER_H_

// A data folder on this computer's disk, reached through the write side of a rooted folder:
// inside the Mac folder with that Mac's own confinement (so a link anywhere on the way, above
// the data folder too, never leads out of the Mac), elsewhere from the host's "/".

#include <optional>
#include <string>

#include "Tarvik/model/data_folder.h"
#include "Tarvik/model/tarvik_model.h"
#include "platform/mac_choice.h"
#include "platform/rooted_folder.h"

namespace tarvik {

class HostDataFolder final : public DataFolder {
 public:
  // Files larger than this read as failed: none of the model's files comes near it.
  static constexpr std::size_t kReadLimit = 64 << 20;

  // The folder at the host path `folder`: below the Mac folder of `mac` when it lies inside it,
  // resolved as that Mac's paths are (in the root of the Mac folder); otherwise from "/". Nothing
  // when the folder it is reached through cannot be opened.
  static std::optional<HostDataFolder> open(const std::string& folder,
                                            const std::optional<platform::MacChoice>& mac);

  // A link in the file's place is not followed (it reads as failed).
  Read read(std::string_view name) const override;
  // Makes missing folders (mode 0700), then writes the file atomically: a new file in the same
  // folder, flushed, renamed over the old one, the folder flushed.
  bool write(std::string_view name, std::string_view bytes) override;

 private:
  HostDataFolder(platform::RootedFolder root, std::string relative)
      : root_(std::move(root)), relative_(std::move(relative)) {}

  std::string pathOf(std::string_view name) const;
  bool makeFolders() const;

  platform::RootedFolder root_;
  std::string relative_;  // the data folder below the root
};

// The model's two folders: the app's data folder `appFolder` (a host path, inside the Mac
// folder of `mac` as the store folders place it) and this computer's state folder
// ($XDG_STATE_HOME/tarvik, else ~/.local/state/tarvik) for the use log. On the demo Mac the
// app's records in former host paths read in Mac paths (FormerHostPathsFolder). Nothing when
// either cannot be reached.
// The host folder by whose paths older records of the Mac `mac` name its files: the demo Mac's
// folder, which it was once read in; empty for a mounted Mac.
std::string formerHostFolderOf(const platform::MacChoice& mac);

std::optional<ModelFolders> liveModelFolders(const std::string& appFolder,
                                             const platform::MacChoice& mac);
// The same with this computer's folder at the host path `computerFolder`.
std::optional<ModelFolders> liveModelFolders(const std::string& appFolder,
                                             const platform::MacChoice& mac,
                                             const std::string& computerFolder);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_LIVE_HOST_DATA_FOLDER_H_
