#ifndef TARVIK_RIMVALECORE_UPDATES_UPDATE_RULES_H_
#define TARVIK_RIMVALECORE_UPDATES_UPDATE_RULES_H_

// The pure rules of the update feature: comparing an installed app with an appcast item, the
// versions shown, which feed addresses and redirects are acceptable, which apps are asked
// where, the archive kind of an address and whether an item can be installed in place.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/updates/appcast_item.h"
#include "RimvaleCore/updates/update_finding.h"
#include "base/url.h"

namespace rimvale {
namespace Updates {

// The offer against what is installed.
enum class Comparison { newer, same, older };

// The item's `version` (its build) against the installed build when both are there; else its
// shown version against the installed version ("0" when absent). By the version order.
Comparison compare(const std::optional<std::string>& installedVersion,
                   const std::optional<std::string>& installedBuild, const AppcastItem& offered);

struct ShownVersions {
  std::string from;
  std::string to;
  friend bool operator==(const ShownVersions&, const ShownVersions&) = default;
};

// The two versions to show: each cleaned version (blanks and tabs trimmed, a trailing
// "(...)" after other text cut), else its build, else "". When both read the same and the two
// builds are there and differ, each gets its build behind it: "1.2 (45)" and "1.2 (46)".
ShownVersions shown(const std::optional<std::string>& installedVersion,
                    const std::optional<std::string>& installedBuild,
                    const std::optional<std::string>& offeredVersion,
                    const std::optional<std::string>& offeredBuild);

// Whether an app's feed may be fetched: the scheme is exactly "https" and there is a host.
bool allowsFeed(const base::Url& url);
// Whether a fetch may follow a redirect: to "https" on the same host, letter case aside.
bool allowsRedirect(const base::Url& from, const base::Url& to);

struct Plan {
  std::vector<std::pair<AppIdentity, base::Url>> feeds;  // apps asked through their own feed
  std::vector<AppIdentity> appStore;                     // apps looked up in the App Store
};

// Apple's apps and those of other stores are in neither list; App Store apps are looked up in
// the store; any other app with an acceptable feed address is asked through it. Input order.
Plan plan(const std::vector<AppIdentity>& apps);

}  // namespace Updates

namespace UpdateRoute {

// The archive kind of a download address, by the ending of its last path component (letter
// case aside, query and fragment not counted); nothing for another ending or no address.
std::optional<Archive> archive(std::string_view address);
// The ending by which `archive` knew the kind, in lower case (".zip", ".tar.gz", ...).
std::optional<std::string_view> archiveEnding(std::string_view address);

// `install` with the item when the app can be replaced in place (signed with a team, not
// root's, not translocated), the item's archive is an https address of a known kind and the
// installed build is not below the item's `minimumAutoupdate`; `openApp` otherwise.
Route fromFeed(const AppIdentity& app, const AppcastItem& item);

}  // namespace UpdateRoute
}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_UPDATES_UPDATE_RULES_H_
