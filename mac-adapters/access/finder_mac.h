#ifndef TARVIK_MAC_ADAPTERS_ACCESS_FINDER_MAC_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_FINDER_MAC_H_

#include <memory>

#include "RimvaleCore/apps/installed_apps.h"
#include "TarvikCore/attributes/mac_attributes.h"
#include "mac-adapters/access/access_finder.h"

namespace tarvik {

// What the access finder asks of a Mac, over the Mac's own index of apps (which stands for its
// Launch Services): `appWithID` is the first app in scan order with that bundle identifier (any
// letter case), `apps` the index's apps, `lastUsed` the bundle's kLastUsedDateAttribute, and
// `holds` the Mac's requirement test, as given.
AccessFinder::Mac finderMac(std::shared_ptr<const rimvale::InstalledApps> apps,
                            std::shared_ptr<const MacAttributes> attributes,
                            decltype(AccessFinder::Mac::holds) holds);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_FINDER_MAC_H_
