/*
 * Answers requests about folder entries from descriptors held open and from listings read once.
 * `KeptFolder` raises an atomic flag once its names are in place, so asking a folder without names
 * takes no lock. `KeptFolders` pairs a list, last used first, with a map from name to list
 * position, both changed together under one lock. A folder pushed out leaves its names in a second
 * map, which `lacks` asks when the folder is no longer kept.
 */
#include "platform/kept_folders.h"

namespace platform {
namespace {

// Most folders a look keeps hold a few names; a larger one takes more batches.
constexpr std::size_t kNamesBytes = 32 * 1024;

}  // namespace

void KeptFolder::noteRequest() const {
  if (!readsOnSecondRequest_ || named_.load(std::memory_order_acquire)) return;
  // `fetch_add` gives the count before this request: the first sees 0, the second 1 and reads, the
  // third 2.
  if (requests_.fetch_add(1, std::memory_order_relaxed) == 1) readNames();
}

bool KeptFolder::lacks(std::string_view name) const {
  const std::shared_ptr<const FolderNames> read = names();
  // False also means unknown: without a listing nothing is reported missing.
  return read && !read->holds(name);
}

std::shared_ptr<const FolderNames> KeptFolder::names() const {
  // Most kept folders never have their names read; asking them takes no lock.
  if (!named_.load(std::memory_order_acquire)) return nullptr;
  const base::MutexLock guard(lock_);
  return names_;
}

void KeptFolder::readNames() const {
  if (!listable_) return;
  const base::MutexLock guard(lock_);
  if (names_) return;
  auto names = std::make_shared<FolderNames>();
  const bool whole =
      FolderEntries(kNamesBytes, end_).forEach(fd_.get(), [&](const FolderEntry& entry) {
        names->add(entry.name, entry.type);
      });
  // A partial listing would make `lacks` deny entries that exist, so it is dropped and a later
  // call may try again.
  if (!whole) return;
  names_ = std::move(names);
  named_.store(true, std::memory_order_release);
}

std::shared_ptr<const KeptFolder> KeptFolders::find(std::string_view name) {
  {
    // Requests of one folder in a row, from any number of threads, find it the one used last
    // already, and share the lock.
    const base::ReaderLock shared(lock_);
    const auto found = byName_.find(name);
    if (found == byName_.end()) return nullptr;
    if (found->second == recent_.begin()) return found->second->second;
  }
  const base::WriterLock guard(lock_);
  // Looked up afresh, as another thread may have let the folder go between the two locks.
  const auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  // Splicing moves the node without invalidating its iterator, so `byName_` stays right.
  recent_.splice(recent_.begin(), recent_, found->second);
  return found->second->second;
}

void KeptFolders::keep(const std::string& name, std::shared_ptr<const KeptFolder> folder) {
  if (most_ == 0) return;
  const base::WriterLock guard(lock_);
  // Removing the old entry first keeps a replacement from pushing out another folder: with room
  // for two, keeping b again leaves a in place.
  if (const auto found = byName_.find(name); found != byName_.end()) {
    recent_.erase(found->second);
    byName_.erase(found);
  }
  if (recent_.size() == most_) {
    auto& [oldest, letGo] = recent_.back();
    if (auto names = letGo->names()) letGo_.insert_or_assign(oldest, std::move(names));
    byName_.erase(oldest);
    recent_.pop_back();
  }
  // If the new folder is let go before its names are read, an older listing left here would answer
  // for it.
  letGo_.erase(name);
  recent_.emplace_front(name, std::move(folder));
  byName_.emplace(name, recent_.begin());
}

bool KeptFolders::lacks(std::string_view folder, std::string_view name) {
  const base::ReaderLock shared(lock_);
  if (const auto found = byName_.find(folder); found != byName_.end())
    return found->second->second->lacks(name);
  const auto found = letGo_.find(folder);
  return found != letGo_.end() && !found->second->holds(name);
}

std::shared_ptr<const FolderNames> KeptFolders::namesOf(std::string_view name) {
  const base::ReaderLock shared(lock_);
  const auto found = byName_.find(name);
  if (found == byName_.end() || !found->second->second->itself()) return nullptr;
  return found->second->second->names();
}

bool KeptFolders::askedBefore(std::string_view folder) {
  const base::WriterLock guard(lock_);
  if (const auto found = asked_.find(folder); found != asked_.end()) {
    asked_.erase(found);
    return true;
  }
  asked_.emplace(folder);
  return false;
}

}  // namespace platform
