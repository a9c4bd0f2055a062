/*
 * Puts together an identity and a match for things that are no app bundles, from the caller's
 * arguments and fixed values. Only standInMatch() asks the file system, for the node and the size.
 */
#include "RimvaleCore/leftovers/stand_in.h"

#include <utility>

namespace rimvale {

AppIdentity standInIdentity(ItemPath path, std::string bundleID, std::string name,
                            AppSource source) {
  // The signature, architecture, owner and date are fixed and not read from the item, so they tell
  // nothing about what lies at `path`.
  return AppIdentity{.path = std::move(path),
                     .bundleID = std::move(bundleID),
                     .name = std::move(name),
                     .signature = SignatureFacts::unsigned_,
                     .nestedIDs = {},
                     .helperTools = {},
                     .systemExtensions = {},
                     .source = source,
                     .architectures = {"arm64"},
                     .ownedByRoot = false,
                     .modified = base::Date::distantPast()};
}

std::optional<Match> standInMatch(const ItemPath& path, Kind kind, Reason reason,
                                  const FileSystem& fs) {
  // The node is looked up first, so a missing path ends here without its size being asked for.
  const std::optional<Node> node = fs.node(path);
  if (!node) return std::nullopt;
  return Match{.path = path,
               .kind = kind,
               .tier = Tier::certain,
               .rule = Rule::bundle,
               .reason = std::move(reason),
               .size = fs.size(path),
               .node = *node,
               .needsRoot = false};
}

}  // namespace rimvale
