#ifndef TARVIK_TARVIK_MODEL_TESTING_MEMORY_DATA_FOLDER_H_
#define TARVIK_TARVIK_MODEL_TESTING_MEMORY_DATA_FOLDER_H_

// A data folder in memory that counts its writes and can be told to fail reads or writes.

#include <map>
#include <set>
#include <string>

#include "Tarvik/model/data_folder.h"

namespace tarvik::testing {

class MemoryDataFolder final : public DataFolder {
 public:
  std::map<std::string, std::string, std::less<>> files;
  bool failReads = false;
  bool failWrites = false;
  std::set<std::string, std::less<>> failingNames;  // files whose writes fail
  int writes = 0;

  Read read(std::string_view name) const override {
    if (failReads) return {Read::Status::failed, {}};
    const auto found = files.find(name);
    if (found == files.end()) return {Read::Status::missing, {}};
    return {Read::Status::found, found->second};
  }

  bool write(std::string_view name, std::string_view bytes) override {
    ++writes;
    if (failWrites || failingNames.contains(name)) return false;
    files.insert_or_assign(std::string(name), std::string(bytes));
    return true;
  }
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_MODEL_TESTING_MEMORY_DATA_FOLDER_H_
