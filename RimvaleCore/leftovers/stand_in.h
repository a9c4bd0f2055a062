#ifndef TARVIK_RIMVALECORE_LEFTOVERS_STAND_IN_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_STAND_IN_H_

// What the finder makes of things that are removed like apps but are no app bundles (browser
// extensions, games): an identity that stands for them and the certain matches of their files.

#include <optional>
#include <string>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/bundles/app_source.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/reason.h"

namespace rimvale {

// An unsigned identity of architecture "arm64", not root's, modified in the distant past, with
// no optional text and no nested identifiers.
AppIdentity standInIdentity(ItemPath path, std::string bundleID, std::string name,
                            AppSource source);

// A certain match of rule `bundle` at `path`, not needing root, with the node and size `fs`
// gives; nothing when nothing is there.
std::optional<Match> standInMatch(const ItemPath& path, Kind kind, Reason reason,
                                  const FileSystem& fs);

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_STAND_IN_H_
