#ifndef TARVIK_MAC_ADAPTERS_ACCESS_ACCESS_LOOK_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_ACCESS_LOOK_H_

#include <functional>
#include <set>
#include <string>

#include "TarvikCore/access/access_board.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/access/access_list.h"
#include "TarvikCore/access/grant_coverage.h"
#include "base/date.h"
#include "mac-adapters/mac/live_mac.h"

namespace tarvik {

// What one look at the Mac's privacy access needs of the application.
struct AccessLook {
  std::function<bool()> on;              // whether reading grants is switched on
  std::function<bool()> fullDiskAccess;  // whether this process may read the guarded files
  bool scripted = false;                 // a scripted run reads no grants
  std::set<std::string> selfIDs;         // the application's own bundle identifiers
  base::Date now;
};

// The access board of the Mac, the one way a board is built: the Mac's three stores of grants
// (read by its macOS version, below its base), the apps of `roots.applications` that declare
// usage with when each was last opened (the use records of their bundle identifiers and the
// last-used attribute), the finder's facts of the grants' clients over the Mac's installed apps
// and requirement test, all merged at `look.now`.
//
// A Mac read from a folder runs nothing, so its board is built with LiveUse::none: it has no
// running entry and no live flag. The live use of the computer Tarvik runs on is never passed
// in, so its programs are never taken for the Mac's programs at the same paths.
AccessBoard lookAtAccess(const LiveMac& mac, const AccessLook& look);

// The three parts the board is merged from, for callers that take them apart:
// the Mac's grants as `look` switches them, read at `look.now`;
GrantRead readMacGrants(const LiveMac& mac, const AccessLook& look);
// the apps that declare usage, each with when it was last opened;
AccessList declaredAccess(const LiveMac& mac);
// the finder's facts of the grants' clients, with `live` as the live use and the Mac's own
// installed apps and requirement test.
AccessFacts macAccessFacts(const LiveMac& mac, const GrantRead& grants, const LiveUse& live,
                           const std::set<std::string>& selfIDs);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_ACCESS_LOOK_H_
