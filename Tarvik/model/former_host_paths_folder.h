#ifndef TARVIK_TARVIK_MODEL_FORMER_HOST_PATHS_FOLDER_H_
#define TARVIK_TARVIK_MODEL_FORMER_HOST_PATHS_FOLDER_H_

#include <memory>
#include <string>
#include <string_view>

#include "Tarvik/model/data_folder.h"

namespace tarvik {

// A data folder whose JSON files read with their former host paths below `hostFolder` turned
// into Mac paths (TarvikCore/app/former_host_paths.h), each stored so as it is first read; a
// file that names none reads as it is. Writes go through unchanged.
class FormerHostPathsFolder final : public DataFolder {
 public:
  FormerHostPathsFolder(std::shared_ptr<DataFolder> inner, std::string hostFolder)
      : inner_(std::move(inner)), hostFolder_(std::move(hostFolder)) {}

  Read read(std::string_view name) const override;
  bool write(std::string_view name, std::string_view bytes) override {
    return inner_->write(name, bytes);
  }

 private:
  std::shared_ptr<DataFolder> inner_;
  std::string hostFolder_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_FORMER_HOST_PATHS_FOLDER_H_
