#ifndef TARVIK_PLATFORM_KEPT_FOLDERS_H_
#define TARVIK_PLATFORM_KEPT_FOLDERS_H_

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/unique_fd.h"

namespace platform {

// A folder held open for later requests, and the names of its entries once they were read:
// the first request that finds one of its entries missing reads them (one listing), so that
// later requests for names it did not hold are answered missing without asking the system.
// The names are those of that moment; entries made since are not among them. Safe to use
// from any number of threads.
class KeptFolder {
 public:
  // `listable` says that `fd` may be listed: open for reading, and listed by no one else (a
  // folder kept while another reader lists it never reads its names). `itself` says that `fd`
  // was opened without following a link at the end of its path, so that its status is that of
  // the entry at the path. `plainSteps` (see `plainSteps()`) is 0 unless `itself`.
  KeptFolder(UniqueFd fd, bool listable, bool itself, std::size_t plainSteps)
      : fd_(std::move(fd)), listable_(listable), itself_(itself), plainSteps_(plainSteps) {}

  const UniqueFd& fd() const { return fd_; }
  int get() const { return fd_.get(); }
  bool itself() const { return itself_; }
  // How many components at the end of its path were reached without following a link: the last
  // of them opened as one name, not followed, from the folder before it, and so on, the first of
  // them at the end of a path resolved as any request resolves one.
  std::size_t plainSteps() const { return plainSteps_; }

  // Whether the names were read and `name` was not among them.
  bool lacks(std::string_view name) const;
  // Reads the names, unless they were read before or the folder may not be listed; a listing
  // that fails leaves them unknown.
  void readNames() const;

 private:
  const UniqueFd fd_;
  const bool listable_;
  const bool itself_;
  const std::size_t plainSteps_;
  mutable std::mutex lock_;
  mutable std::optional<std::unordered_set<std::string>> names_;
  mutable std::atomic<bool> named_ = false;  // set once `names_` holds the names
};

// Open folders by name, at most `most` of them: keeping one more lets go of the one used
// longest ago. A folder handed out stays open for as long as its holder keeps it, whether let
// go here or not. Safe to use from any number of threads.
class KeptFolders {
 public:
  explicit KeptFolders(std::size_t most) : most_(most) {}

  // The folder kept under `name`, now the one used last; nothing when none is.
  std::shared_ptr<const KeptFolder> find(std::string_view name);
  // Keeps `folder` under `name` in place of any kept there.
  void keep(const std::string& name, std::shared_ptr<const KeptFolder> folder);

 private:
  using Entry = std::pair<std::string, std::shared_ptr<const KeptFolder>>;

  const std::size_t most_;
  std::shared_mutex lock_;
  // Looks names up as they are given, without making a text of each.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>()(name);
    }
  };

  std::list<Entry> recent_;  // the folder used last first
  std::unordered_map<std::string, std::list<Entry>::iterator, NameHash, std::equal_to<>> byName_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_KEPT_FOLDERS_H_
