#ifndef TARVIK_TARVIK_UPDATER_HOST_UPDATE_DOWNLOADS_H_
#define TARVIK_TARVIK_UPDATER_HOST_UPDATE_DOWNLOADS_H_

// Kept update archives in a folder of this computer (the user's Downloads folder): written
// whole into a scratch folder beside, with mode 0644, then moved in under a free name without
// replacing anything, so the folder never shows a part of a file.

#include <string>

#include "Tarvik/updater/update_ports.h"

namespace tarvik {

class HostUpdateDownloads final : public UpdateDownloads {
 public:
  // The most names tried: "name", "name 2" ... before giving up.
  static constexpr int kNameTries = 100;

  explicit HostUpdateDownloads(std::string folder) : folder_(std::move(folder)) {}

  std::optional<std::string> save(std::string_view name, const base::Bytes& bytes) const override;

  // The `attempt`th name for `name` (from 1): "Tarvik-2.3.tar.gz", "Tarvik-2.3 2.tar.gz"...
  // The number goes before the ending (the last "." and letters, with a ".tar" before them).
  static std::string nameFor(std::string_view name, int attempt);

 private:
  std::string folder_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_HOST_UPDATE_DOWNLOADS_H_
