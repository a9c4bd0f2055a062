#ifndef TARVIK_MAC_ADAPTERS_ACCESS_ACCESS_FINDER_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_ACCESS_FINDER_H_

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/access/grant_coverage.h"
#include "base/bytes.h"
#include "base/date.h"

namespace tarvik {

// Matches the clients of a reading of the grants to programs on this Mac: which program each
// client is, whether it still meets the requirement stored with its grant, and when it was last
// used. Keeps no state.
struct AccessFinder {
  // What the finder asks of the Mac.
  struct Mac {
    // The app bundle of a bundle identifier, as the Mac's app index knows it.
    std::function<std::optional<rimvale::ItemPath>(const std::string&)> appWithID;
    // The installed apps, asked at most once per call and only when `appWithID` knows an
    // identifier not.
    std::function<std::vector<rimvale::AppIdentity>()> apps;
    // Whether the program at a path meets a compiled requirement; nothing when it cannot tell.
    std::function<std::optional<bool>(const base::Bytes&, const rimvale::ItemPath&)> holds;
    // The metadata index's date of last use of a bundle; nothing when there is none.
    std::function<std::optional<base::Date>(const rimvale::ItemPath&)> lastUsed;
  };

  // The facts of every client of the read stores (Mac-wide, account, location, in that order):
  // a bundle identifier is found through `appWithID`, else through the identifiers nested in
  // the installed apps (any letter case, the first app listing it; such a client is never
  // tested against a requirement); a path by its node. Each found client's requirement is
  // tested with its grants in order until one answers. Found ".app" bundles of bundle
  // identifiers get their last use from the use records and `lastUsed`; when two clients are
  // found at one path, the first in grant order decides.
  static AccessFacts facts(const GrantRead& read, const Mac& mac, const LiveUse& live,
                           const std::set<std::string>& selfIDs, const rimvale::FileSystem& fs,
                           const rimvale::Roots& roots);

  // The name of an app bundle: its Info.plist's "CFBundleDisplayName", else "CFBundleName",
  // else its folder's name without the extension.
  static std::string appName(const rimvale::FileSystem& fs, const rimvale::ItemPath& bundle);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_ACCESS_FINDER_H_
