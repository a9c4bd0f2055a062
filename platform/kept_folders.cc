#include "platform/kept_folders.h"

namespace platform {

std::shared_ptr<const UniqueFd> KeptFolders::find(const std::string& name) {
  const std::lock_guard guard(lock_);
  const auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  recent_.splice(recent_.begin(), recent_, found->second);
  return found->second->second;
}

void KeptFolders::keep(const std::string& name, std::shared_ptr<const UniqueFd> folder) {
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
