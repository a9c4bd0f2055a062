/*
 * Checks an installed app against a fixed series of refusals, the first match being the answer,
 * and picks the bundle's road to the Trash from its ownership alone.
 */
#include "RimvaleCore/removal/protection.h"

#include "RimvaleCore/leftovers/id_rules.h"
#include "base/text.h"

namespace rimvale {

Protection::Protection(Roots roots, std::string_view selfID,
                       const std::unordered_set<std::string>& ignored)
    : roots_(std::move(roots)), selfID_(base::lowercased(selfID)) {
  for (const std::string& id : ignored) ignored_.insert(base::lowercased(id));
}

std::optional<Protection::Refusal> Protection::refusal(const AppIdentity& app) const {
  const std::string low = base::lowercased(app.bundleID);
  if (low == selfID_) return Refusal::itself;
  if (app.isApple()) return Refusal::apple;
  // The closing dot keeps com.applesauce.x out of this test, while COM.Apple.X is caught through
  // the lower-cased text.
  if (low.starts_with("com.apple.") && !app.webApp) return Refusal::unsignedAppleID;
  if (!IDRules::looksLikeID(app.bundleID)) return Refusal::notAnID;
  if (app.path.isSameOrInside(roots_.system) || app.path.isSameOrInside(ItemPath("/System"))) {
    return Refusal::system;
  }
  // Unlike the system root above, a folder listed here does not match itself, only what lies
  // inside it.
  for (const ItemPath& folder : roots_.systemApplications) {
    if (app.path.isInside(folder)) return Refusal::system;
  }
  if (ignored_.contains(low)) return Refusal::ignored;
  return std::nullopt;
}

Protection::Route Protection::route(const AppIdentity& app) {
  return app.ownedByRoot ? Route::finder : Route::trash;
}

}  // namespace rimvale
