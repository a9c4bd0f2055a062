/*
 * Hashes an appcast item field by field so that it can serve as a key in hashed containers.
 */
#include "RimvaleCore/updates/appcast_item.h"

#include "base/hash.h"

// Keep in step with the fields of AppcastItem: the defaulted equality follows a new field by
// itself, this list does not.
std::size_t std::hash<rimvale::AppcastItem>::operator()(const rimvale::AppcastItem& item) const {
  std::size_t seed = base::hashAll(item.version);
  base::hashOptional(seed, item.shortVersion);
  base::hashOptional(seed, item.date);
  base::hashOptional(seed, item.size);
  base::hashOptional(seed, item.notesURL);
  base::hashOptional(seed, item.minimumSystem);
  base::hashOptional(seed, item.maximumSystem);
  base::hashOptional(seed, item.url);
  base::hashOptional(seed, item.edSignature);
  base::hashOptional(seed, item.channel);
  base::hashOptional(seed, item.minimumAutoupdate);
  base::hashCombine(seed, item.informational);
  base::hashOptional(seed, item.hardware);
  return seed;
}
