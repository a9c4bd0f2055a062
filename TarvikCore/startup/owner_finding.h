#ifndef TARVIK_TARVIKCORE_STARTUP_OWNER_FINDING_H_
#define TARVIK_TARVIKCORE_STARTUP_OWNER_FINDING_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/owner.h"
#include "TarvikCore/startup/startup_item.h"

namespace tarvik {

// The owner of kind `app` for an installed app: its shown name, bundle id and path.
Owner appOwner(const rimvale::AppIdentity& app, Owner::How how);

// Who an item belongs to, from what its readers learned; the first rule that gives an owner
// decides:
//   1. its program, then its own file (`ownFile`, when not null), lies inside an installed app;
//   2. Apple signed its program (a valid signature): macOS;
//   3. its program lies in a Homebrew prefix: Homebrew;
//   4. its program is validly signed by a team: the first of that team's apps that one of
//      `ids` names (letter case aside: the app's bundle id or a nested id, or the bundle id
//      and "." at its start), else the team's first app. Only apps whose own signature is
//      `signed` belong to a team.
// Apps signed by Apple never own an item here. Nothing when no rule applies.
std::optional<Owner> findOwner(const Inventory& inventory, const StartupItem& item,
                               const rimvale::ItemPath* ownFile,
                               const std::vector<std::string_view>& ids);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_OWNER_FINDING_H_
