#ifndef TARVIK_PLATFORM_KEPT_FOLDERS_H_
#define TARVIK_PLATFORM_KEPT_FOLDERS_H_

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/unique_fd.h"

namespace platform {

// Open folder descriptors by name, at most `most` of them: keeping one more lets go of the one
// used longest ago. A descriptor handed out stays open for as long as its holder keeps it,
// whether let go here or not. Safe to use from any number of threads.
class KeptFolders {
 public:
  explicit KeptFolders(std::size_t most) : most_(most) {}

  // The folder kept under `name`, now the one used last; nothing when none is.
  std::shared_ptr<const UniqueFd> find(const std::string& name);
  // Keeps `folder` under `name` in place of any kept there.
  void keep(const std::string& name, std::shared_ptr<const UniqueFd> folder);

 private:
  using Entry = std::pair<std::string, std::shared_ptr<const UniqueFd>>;

  const std::size_t most_;
  std::mutex lock_;
  std::list<Entry> recent_;  // the folder used last first
  std::unordered_map<std::string, std::list<Entry>::iterator> byName_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_KEPT_FOLDERS_H_
