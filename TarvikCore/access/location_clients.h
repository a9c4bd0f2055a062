#ifndef TARVIK_TARVIKCORE_ACCESS_LOCATION_CLIENTS_H_
#define TARVIK_TARVIKCORE_ACCESS_LOCATION_CLIENTS_H_

#include "TarvikCore/access/grant_coverage.h"
#include "base/bytes.h"

namespace tarvik {

// The location-services client list: a property list (XML or binary) whose top level is a
// dictionary of one dictionary per client. Each usable entry ("Authorized" a Boolean, and
// "BundleId" or else "BundlePath" a text) becomes one `location` grant for every account; other
// entries are skipped uncounted. A list that does not parse, or whose top level is no
// dictionary, is `unknownLayout`.
GrantCoverage readLocationClients(const base::Bytes& bytes);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_ACCESS_LOCATION_CLIENTS_H_
