#ifndef TARVIK_MAC_ADAPTERS_ACCESS_FINDER_MAC_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_FINDER_MAC_H_

#include <memory>

#include "RimvaleCore/apps/installed_apps.h"
#include "TarvikCore/attributes/mac_attributes.h"
#include "mac-adapters/access/access_finder.h"
#include "rimvale-adapters/signatures/code_signatures.h"

namespace tarvik {

// What the access finder asks of a Mac, over the Mac's own index of apps (which stands for its
// Launch Services): `appWithID` is the first app in scan order with that bundle identifier (any
// letter case), `apps` the index's apps, `lastUsed` the bundle's kLastUsedDateAttribute, and
// `holds` the Mac's requirement test, as given.
AccessFinder::Mac finderMac(std::shared_ptr<const rimvale::InstalledApps> apps,
                            std::shared_ptr<const MacAttributes> attributes,
                            decltype(AccessFinder::Mac::holds) holds);

// The requirement test of a Mac whose programs carry their signatures (a mounted Mac): the
// program's code identity as `signatures` reads it (a bundle by its main executable), tested
// with platform::requirementHolds; nothing when the program has no sound signature.
decltype(AccessFinder::Mac::holds) signatureRequirementTest(
    std::shared_ptr<const rimvale::CodeSignatures> signatures);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_FINDER_MAC_H_
