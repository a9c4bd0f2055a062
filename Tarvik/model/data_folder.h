#ifndef TARVIK_TARVIK_MODEL_DATA_FOLDER_H_
#define TARVIK_TARVIK_MODEL_DATA_FOLDER_H_

// The application's data folder, the one place the model reads and writes its own files
// (settings.json, log.json, use-log.json and the like), each named by its plain file name.

#include <string>
#include <string_view>

namespace tarvik {

class DataFolder {
 public:
  // What reading one file gave.
  struct Read {
    enum class Status { found, missing, failed };
    Status status;
    std::string bytes;  // the whole file when found
  };

  virtual ~DataFolder() = default;

  virtual Read read(std::string_view name) const = 0;
  // Replaces the file `name` with `bytes` atomically, making the folder and its missing
  // parents first. False when it could not; a failed write leaves the old file as it was.
  virtual bool write(std::string_view name, std::string_view bytes) = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_DATA_FOLDER_H_
