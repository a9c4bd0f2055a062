/*
 * Hashes a target from the same two fields its equality compares.
 */
#include "TarvikCore/watch/watch_target.h"

#include "base/hash.h"

std::size_t std::hash<tarvik::WatchTarget>::operator()(const tarvik::WatchTarget& target) const {
  return base::hashAll(base::rawText(target.folder), target.path);
}
