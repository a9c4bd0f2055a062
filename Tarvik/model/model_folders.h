#ifndef TARVIK_TARVIK_MODEL_MODEL_FOLDERS_H_
#define TARVIK_TARVIK_MODEL_MODEL_FOLDERS_H_

#include <memory>
#include <optional>
#include <string>

#include "Tarvik/model/data_folder.h"

namespace tarvik {

// Where the model keeps its files.
struct ModelFolders {
  // The Mac user's data folder: settings, the activity log, the last scan, the snapshot.
  std::shared_ptr<DataFolder> app;
  // This computer's own folder, for the use log (the computer's live use, not the Mac's).
  std::shared_ptr<DataFolder> computer;
  // The host folder by whose paths older records of this Mac name its files (the demo Mac's
  // folder); empty when there is none. See TarvikCore/app/former_host_paths.h.
  std::string formerHostFolder = {};
  // One line that says where this Mac's state is kept, when Tarvik keeps it on this computer
  // because the Mac's own data folder cannot keep it; none otherwise. The window shows it.
  std::optional<std::string> keptHere = {};
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_MODEL_FOLDERS_H_
