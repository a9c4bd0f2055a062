#ifndef TARVIK_TARVIK_LIVE_HOST_DATA_FOLDER_H_
#define TARVIK_TARVIK_LIVE_HOST_DATA_FOLDER_H_

// A data folder on this computer's disk, reached through the write side of a rooted folder:
// inside the Mac folder with that Mac's own confinement (so a link anywhere on the way, above
// the data folder too, never leads out of the Mac), elsewhere from the host's "/".

#include <optional>
#include <string>
#include <variant>

#include "Tarvik/live/state_folder.h"
#include "Tarvik/model/data_folder.h"
#include "Tarvik/model/model_folders.h"
#include "platform/mac_choice.h"

namespace tarvik {

class HostDataFolder final : public DataFolder {
 public:
  // Files larger than this read as failed: none of the model's files comes near it.
  static constexpr std::size_t kReadLimit = 64 << 20;

  explicit HostDataFolder(StateFolder folder) : folder_(std::move(folder)) {}

  // The folder at the host path `folder`, opened as StateFolder::open opens it.
  static std::optional<HostDataFolder> open(const std::string& folder,
                                            const std::optional<platform::MacChoice>& mac);

  // A link in the file's place is not followed (it reads as failed).
  Read read(std::string_view name) const override;
  // Makes missing folders (mode 0700), then writes the file atomically: a new file in the same
  // folder, flushed, renamed over the old one, the folder flushed.
  bool write(std::string_view name, std::string_view bytes) override;

 private:
  std::string pathOf(std::string_view name) const;
  bool makeFolders() const;

  StateFolder folder_;
};

// The host folder by whose paths older records of the Mac `mac` name its files: the demo Mac's
// folder, which it was once read in; empty for a mounted Mac.
std::string formerHostFolderOf(const platform::MacChoice& mac);

// The model's two folders: the state folder of the Mac `mac` (`app`, see mac_state_place.h) and
// this computer's state folder ($XDG_STATE_HOME/tarvik, else ~/.local/state/tarvik, every folder
// of it below the state home the user's own) for the use log. On the demo Mac the app's records
// in former host paths read in Mac paths (FormerHostPathsFolder). Why not, when this computer's
// folder cannot be used (a folder that names no state home when there is none).
std::variant<ModelFolders, platform::OwnFolderProblem> liveModelFolders(
    StateFolder app, const platform::MacChoice& mac);
// The same with this computer's folder `computer`.
ModelFolders liveModelFolders(StateFolder app, const platform::MacChoice& mac,
                              StateFolder computer);
// The same with this computer's folder at the host path `computerFolder`.
std::optional<ModelFolders> liveModelFolders(StateFolder app, const platform::MacChoice& mac,
                                             const std::string& computerFolder);
// The same with the app's data folder at the host path `appFolder` (inside the Mac folder of
// `mac` as the store folders place it); nothing when it cannot be reached either.
std::optional<ModelFolders> liveModelFolders(const std::string& appFolder,
                                             const platform::MacChoice& mac,
                                             const std::string& computerFolder);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_LIVE_HOST_DATA_FOLDER_H_
