#ifndef TARVIK_TARVIK_LIVE_HOST_DATA_FOLDER_H_
#define TARVIK_TARVIK_LIVE_HOST_DATA_FOLDER_H_

// The data folder on this computer's disk: the store folders' app folder.

#include <string>

#include "Tarvik/model/data_folder.h"

namespace tarvik {

class HostDataFolder final : public DataFolder {
 public:
  // Files larger than this read as failed: none of the model's files comes near it.
  static constexpr std::size_t kReadLimit = 64 << 20;

  explicit HostDataFolder(std::string folder) : folder_(std::move(folder)) {}

  const std::string& folder() const { return folder_; }

  // A link in the file's place is not followed (it reads as failed).
  Read read(std::string_view name) const override;
  // Through the one atomic write of the platform layer, after making missing folders.
  bool write(std::string_view name, std::string_view bytes) override;

 private:
  std::string pathOf(std::string_view name) const;

  std::string folder_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_LIVE_HOST_DATA_FOLDER_H_
