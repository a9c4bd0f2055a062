#ifndef TARVIK_TARVIKCORE_TESTING_FILE_SYSTEM_READER_H_
#define TARVIK_TARVIKCORE_TESTING_FILE_SYSTEM_READER_H_

#include <map>
#include <memory>

#include "RimvaleCore/files/file_system.h"
#include "TarvikCore/scan/file_reading.h"

namespace tarvik {

// File reading answered by any file system (an in-memory tree in tests), with a table of
// volume names:
//   - head: the file's contents up to `count` bytes; tail: the last `count` of its contents.
//   - stamp: the node's modification time in seconds since 1970.
//   - volume: the name of the nearest folder of `volumes` at or above the path (up to "/");
//     with none, the node's device number in decimal; nothing without a node.
//   - real: the path itself when a node is there (links are not resolved).
//   - inCloud: false.
//   - couldNotOpen: a folder is there that the file system cannot list.
class FileSystemReader final : public FileReading {
 public:
  FileSystemReader(std::shared_ptr<const rimvale::FileSystem> fs,
                   std::map<rimvale::ItemPath, std::string> volumes)
      : fs_(std::move(fs)), volumes_(std::move(volumes)) {}

  std::optional<base::Bytes> head(const rimvale::ItemPath& path, std::int64_t count) const override;
  std::optional<base::Bytes> tail(const rimvale::ItemPath& path, std::int64_t count) const override;
  std::optional<double> stamp(const rimvale::ItemPath& path) const override;
  std::optional<std::string> volume(const rimvale::ItemPath& path) const override;
  std::optional<rimvale::ItemPath> real(const rimvale::ItemPath& path) const override;
  bool couldNotOpen(const rimvale::ItemPath& folder) const override;

 private:
  std::shared_ptr<const rimvale::FileSystem> fs_;
  std::map<rimvale::ItemPath, std::string> volumes_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TESTING_FILE_SYSTEM_READER_H_
