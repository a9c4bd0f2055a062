/*
 * Keeps the first answer given for each file; the caller must hold the lock.
 */
#include "mac-adapters/mac/sidecar_memo.h"

namespace tarvik {

const std::optional<base::Json>& SidecarMemo::kept(std::string_view file,
                                                   std::optional<base::Json> values) const {
  // Looked up again because the lock was released during the reading, and another thread may have
  // stored its answer meanwhile.
  if (const auto found = entries_.find(file); found != entries_.end()) return found->second;
  // The key is only a view, so it must point at the arena's copy of the text, which lives as long
  // as the memo.
  return entries_.emplace(files_.kept(file), std::move(values)).first->second;
}

}  // namespace tarvik
