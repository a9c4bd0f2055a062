/*
 * Ties an item to an app, macOS or Homebrew by trying rules in turn and returning at the first
 * that fits. Location inside an app comes first, and the team's apps are gathered only when the
 * other rules gave nothing. The item's program and signature must already be filled in, since each
 * rule rests on one of them or on the item's own file.
 */
#include "TarvikCore/startup/owner_finding.h"

#include "TarvikCore/startup/program_resolution.h"
#include "base/text.h"

namespace tarvik {
namespace {

using rimvale::AppIdentity;
using rimvale::ItemPath;
using rimvale::SignatureFacts;
using Apps = std::vector<const AppIdentity*>;

// The pointers lead into the list of installed apps, which must outlive them.
Apps candidateApps(const Inventory& inventory) {
  Apps candidates;
  for (const AppIdentity& app : inventory.installedApps())
    if (!app.signature.isApple) candidates.push_back(&app);
  return candidates;
}

// `id` must already be in lower case. For the bundle id "org.example.tool",
// "org.example.tool.helper" matches but "org.example.toolbox" does not, as the "." is part of the
// prefix. Nested ids must match whole.
bool names(const std::string& id, const AppIdentity& app) {
  const std::string bundleID = base::lowercased(app.bundleID);
  if (id == bundleID || id.starts_with(bundleID + ".")) return true;
  for (const std::string& nested : app.nestedIDs)
    if (id == base::lowercased(nested)) return true;
  return false;
}

// An app's team counts only when its signature holds: a broken or ad hoc app can claim any.
std::optional<Owner> teamOwner(const Apps& candidates, const std::string& team,
                               const std::vector<std::string_view>& ids) {
  Apps sameTeam;
  for (const AppIdentity* app : candidates)
    if (app->signature.state == SignatureFacts::State::signed_ && app->signature.teamID == team)
      sameTeam.push_back(app);
  if (sameTeam.empty()) return std::nullopt;
  // The ids form the outer loop, so an earlier id wins over an earlier app.
  for (const std::string_view id : ids) {
    const std::string lowered = base::lowercased(id);
    for (const AppIdentity* app : sameTeam)
      if (names(lowered, *app)) return appOwner(*app, Owner::How::label);
  }
  return appOwner(*sameTeam.front(), Owner::How::team);
}

}  // namespace

Owner appOwner(const AppIdentity& app, Owner::How how) {
  return Owner{.kind = Owner::Kind::app,
               .name = app.shownName(),
               .bundleID = app.bundleID,
               .path = app.path,
               .how = how};
}

std::optional<Owner> findOwner(const Inventory& inventory, const StartupItem& item,
                               const ItemPath* ownFile, const std::vector<std::string_view>& ids) {
  const rimvale::InstalledApps::Apps& apps = inventory.installedApps();
  // The program goes first: when it lies in one app and the item's file in another, the program's
  // app is the owner.
  for (const ItemPath* path : {item.program ? &*item.program : nullptr, ownFile}) {
    if (path == nullptr || !inventory.apps) continue;
    // The places are indexes into `apps`, so both must come from the same list of installed apps.
    for (const std::size_t place : inventory.apps->holding(*path))
      if (!apps[place].signature.isApple) return appOwner(apps[place], Owner::How::inside);
  }

  const auto& signature = item.signature;
  const bool validlySigned = signature && signature->state == SignatureFacts::State::signed_;
  if (validlySigned && signature->isApple)
    return Owner{.kind = Owner::Kind::apple, .name = "macOS", .how = Owner::How::apple};
  // This stands before the test for a valid signature, so an unsigned program in a Homebrew folder
  // still gets an owner.
  if (item.program && isInHomebrew(inventory, *item.program))
    return Owner{.kind = Owner::Kind::homebrew, .name = "Homebrew", .how = Owner::How::homebrew};
  if (!validlySigned || !signature->teamID) return std::nullopt;
  return teamOwner(candidateApps(inventory), *signature->teamID, ids);
}

}  // namespace tarvik
