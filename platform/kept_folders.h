#ifndef TARVIK_PLATFORM_KEPT_FOLDERS_H_
#define TARVIK_PLATFORM_KEPT_FOLDERS_H_

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/hash.h"
#include "base/mutex.h"
#include "platform/folder_entries.h"
#include "platform/unique_fd.h"

namespace platform {

// The names a folder held when they were read, each with the type (DT_*) its listing gave.
class FolderNames {
 public:
  void add(std::string_view name, unsigned char type) { types_.emplace(name, type); }
  bool holds(std::string_view name) const { return types_.find(name) != types_.end(); }
  std::size_t size() const { return types_.size(); }
  // Hands each name with its type to `take`, in no particular order.
  template <class Take>
  void forEach(const Take& take) const {
    for (const auto& [name, type] : types_) take(std::string_view(name), type);
  }

 private:
  std::unordered_map<std::string, unsigned char, base::TextHash, std::equal_to<>> types_;
};

// When a kept folder reads its names.
enum class NamesReading {
  // At the first request that finds one of its entries missing.
  onMiss,
  // Also at the second request for one of its entries, where a listing's end costs no second
  // read of the folder (`FolderEnd::shortBatch`): for requests that ask about a few names in
  // many folders, such as one look. A walk that lists every folder itself gains nothing by it.
  onSecondRequest,
};

// When a folder is kept for the requests for its entries.
enum class FolderKeeping {
  // At the first request for one of them.
  atFirstRequest,
  // A folder below a kept one at the second read of a file in it: the first is read by its
  // whole path, as without keeping, so that a folder of which one file is read is never opened
  // for it (two system calls fewer), and a later request opens it as one name from the kept
  // one. Any other request keeps it at once. For requests that read one file in many folders,
  // such as one look.
  atSecondRequest,
};

// A folder held open for later requests, and the names of its entries once they were read (as
// its `NamesReading` says, one listing), so that later requests for names it did not hold are
// answered missing without asking the system, and those for its files need no look first.
// The names are those of that moment; entries made since are not among them. Safe to use
// from any number of threads.
class KeptFolder {
 public:
  // `listable` says that `fd` may be listed: open for reading, and listed by no one else (a
  // folder kept while another reader lists it never reads its names). `itself` says that `fd`
  // was opened without following a link at the end of its path, so that its status is that of
  // the entry at the path. `plainSteps` (see `plainSteps()`) is 0 unless `itself`. `end` tells
  // how a reading of its names ends, `reading` when they are read. `onRootsMount` says that it
  // was reached without leaving the mount of the rooted folder it was opened from.
  KeptFolder(UniqueFd fd, bool listable, bool itself, std::size_t plainSteps,
             FolderEnd end = FolderEnd::emptyBatch, NamesReading reading = NamesReading::onMiss,
             bool onRootsMount = false)
      : fd_(std::move(fd)),
        listable_(listable),
        itself_(itself),
        plainSteps_(plainSteps),
        end_(end),
        readsOnSecondRequest_(reading == NamesReading::onSecondRequest &&
                              end == FolderEnd::shortBatch),
        onRootsMount_(onRootsMount) {}

  const UniqueFd& fd() const { return fd_; }
  int get() const { return fd_.get(); }
  bool itself() const { return itself_; }
  // How many components at the end of its path were reached without following a link: the last
  // of them opened as one name, not followed, from the folder before it, and so on, the first of
  // them at the end of a path resolved as any request resolves one.
  std::size_t plainSteps() const { return plainSteps_; }
  bool onRootsMount() const { return onRootsMount_; }

  // Counts a request for one of its entries; the second one reads the names where its
  // `NamesReading` says so.
  void noteRequest() const;
  // Whether the names were read and `name` was not among them.
  bool lacks(std::string_view name) const;
  // The names, once read; null before.
  std::shared_ptr<const FolderNames> names() const;
  // Reads the names, unless they were read before or the folder may not be listed; a listing
  // that fails leaves them unknown.
  void readNames() const;

 private:
  const UniqueFd fd_;
  const bool listable_;
  const bool itself_;
  const std::size_t plainSteps_;
  const FolderEnd end_;
  const bool readsOnSecondRequest_;
  const bool onRootsMount_;
  mutable std::atomic<int> requests_ = 0;
  mutable base::Mutex lock_;
  mutable std::shared_ptr<const FolderNames> names_ TARVIK_GUARDED_BY(lock_);
  mutable std::atomic<bool> named_ = false;  // set once `names_` holds the names
};

// Open folders by name, at most `most` of them: keeping one more lets go of the one used
// longest ago, but not of the names it read. A folder handed out stays open for as long as its
// holder keeps it, whether let go here or not. Safe to use from any number of threads.
class KeptFolders {
 public:
  explicit KeptFolders(std::size_t most) : most_(most) {}

  // The folder kept under `name`, now the one used last; nothing when none is.
  std::shared_ptr<const KeptFolder> find(std::string_view name);
  // Keeps `folder` under `name` in place of any kept there.
  void keep(const std::string& name, std::shared_ptr<const KeptFolder> folder);
  // Whether the names read of the folder kept, or once kept, under `folder` lack `name`.
  bool lacks(std::string_view folder, std::string_view name);
  // The names read of the folder kept under `name`, when it was opened as the entry at its path
  // itself (not through a link at its end); null when none were read. The folder stays where it
  // is among those used last.
  std::shared_ptr<const FolderNames> namesOf(std::string_view name);
  // Whether a request for an entry of the folder `folder`, not kept, was noted before: then the
  // note is dropped, as the folder is kept from now on; otherwise this one is noted.
  bool askedBefore(std::string_view folder);

 private:
  using Entry = std::pair<std::string, std::shared_ptr<const KeptFolder>>;

  const std::size_t most_;
  base::SharedMutex lock_;
  std::list<Entry> recent_ TARVIK_GUARDED_BY(lock_);  // the folder used last first
  std::unordered_map<std::string, std::list<Entry>::iterator, base::TextHash, std::equal_to<>>
      byName_ TARVIK_GUARDED_BY(lock_);
  // The names of folders let go, by name.
  std::unordered_map<std::string, std::shared_ptr<const FolderNames>, base::TextHash,
                     std::equal_to<>>
      letGo_ TARVIK_GUARDED_BY(lock_);
  // The folders not kept an entry of which was asked about, by name.
  std::unordered_set<std::string, base::TextHash, std::equal_to<>> asked_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_KEPT_FOLDERS_H_
