#include "platform/kept_folders.h"

#include "platform/folder_entries.h"

namespace platform {
namespace {

// Most folders a look keeps hold a few names; a larger one takes more batches.
constexpr std::size_t kNamesBytes = 32 * 1024;

}  // namespace

bool KeptFolder::lacks(std::string_view name) const {
  // Most kept folders never have their names read; asking them takes no lock.
  if (!named_.load(std::memory_order_acquire)) return false;
  const std::lock_guard guard(lock_);
  return names_ && !names_->contains(std::string(name));
}

void KeptFolder::readNames() const {
  if (!listable_) return;
  const std::lock_guard guard(lock_);
  if (names_) return;
  std::unordered_set<std::string> names;
  const bool whole = FolderEntries(kNamesBytes).forEach(fd_.get(), [&](const FolderEntry& entry) {
    names.emplace(entry.name);
  });
  if (!whole) return;
  names_ = std::move(names);
  named_.store(true, std::memory_order_release);
}

std::shared_ptr<const KeptFolder> KeptFolders::find(std::string_view name) {
  {
    // Requests of one folder in a row, from any number of threads, find it the one used last
    // already, and share the lock.
    const std::shared_lock shared(lock_);
    const auto found = byName_.find(name);
    if (found == byName_.end()) return nullptr;
    if (found->second == recent_.begin()) return found->second->second;
  }
  const std::lock_guard guard(lock_);
  const auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  recent_.splice(recent_.begin(), recent_, found->second);
  return found->second->second;
}

void KeptFolders::keep(const std::string& name, std::shared_ptr<const KeptFolder> folder) {
  if (most_ == 0) return;
  const std::lock_guard guard(lock_);
  if (const auto found = byName_.find(name); found != byName_.end()) {
    recent_.erase(found->second);
    byName_.erase(found);
  }
  if (recent_.size() == most_) {
    byName_.erase(recent_.back().first);
    recent_.pop_back();
  }
  recent_.emplace_front(name, std::move(folder));
  byName_.emplace(name, recent_.begin());
}

}  // namespace platform
