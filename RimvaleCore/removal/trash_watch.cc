/*
 * Turns folder events into one offer per bundle: `observe` puts a path in `pending_`, and `due`
 * shifts it to `offered_` once it has settled.
 */
#include "RimvaleCore/removal/trash_watch.h"

#include "base/text.h"

namespace rimvale {

void TrashWatch::observe(const Event& event, base::Date at) {
  if (event.kind == Event::Kind::removed) {
    pending_.erase(event.path);
    offered_.erase(event.path);
    return;
  }
  if (event.path.parent() != trash_) return;
  if (!base::lowercased(event.path.name()).ends_with(".app")) return;
  if (offered_.contains(event.path)) return;
  // Assignment restarts the wait: added at second 10 and again at 13, a bundle is due at 18.
  pending_[event.path] = at;
}

std::vector<ItemPath> TrashWatch::due(base::Date now) {
  std::vector<ItemPath> settled;
  for (auto entry = pending_.begin(); entry != pending_.end();) {
    if (now.secondsSince(entry->second) >= settle) {
      settled.push_back(entry->first);
      offered_.insert(entry->first);
      entry = pending_.erase(entry);
    } else {
      ++entry;
    }
  }
  return settled;
}

}  // namespace rimvale
