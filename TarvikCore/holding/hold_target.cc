/*
 * Hashes a hold target field by field, mixing in the number of reasons before the reasons
 * themselves.
 */
#include "TarvikCore/holding/hold_target.h"

#include "base/hash.h"

std::size_t std::hash<tarvik::HoldTarget>::operator()(const tarvik::HoldTarget& target) const {
  std::size_t seed = base::hashAll(target.path, target.seen, target.title, target.why.size());
  for (const std::string& reason : target.why) base::hashCombine(seed, reason);
  base::hashCombine(seed, target.seenSha256);
  return seed;
}
