#ifndef TARVIK_RIMVALECORE_LEFTOVERS_LEFTOVERS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_LEFTOVERS_H_

// What apps that are gone left behind: items of the user's Library and the local Library named
// with bundle identifiers that no installed app and nothing the system knows accounts for, and
// old installers in Downloads and on the Desktop. Every candidate must be older than a week and
// pass path safety. The search only reads; each folder listing and folder size runs under a
// time limit, so a slow or hung volume cannot stall it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/safety.h"
#include "base/date.h"

namespace rimvale {

struct Leftovers {
  // An item counts only when it was last modified more than this many seconds before `now`.
  static constexpr double minimumAge = 604800;

  struct Report {
    std::vector<Match> matches;
    std::vector<ItemPath> unread;  // folders not searched, in the order met
  };

  // One Library folder searched, and the kind given to what is found there.
  struct Place {
    std::string_view folder;
    Kind kind;
  };
  // The twelve places, in search order: Preferences, Caches, Application Support, Containers,
  // Group Containers, Saved Application State, HTTPStorages, WebKit, Cookies, Logs,
  // Application Scripts, LaunchAgents.
  static const std::array<Place, 12>& places();

  std::shared_ptr<const FileSystem> fs;
  Roots roots;
  std::shared_ptr<const InstalledApps> installed;
  base::Date now;
  // Whether the Mac knows an app by that bundle identifier; called from any thread.
  std::function<bool(std::string_view)> knownToSystem;
  // The Mac user on whose behalf the search runs; an item of another owner needs root.
  std::uint32_t uid;

  // Whether a lower-cased identifier is the system's or one of its services': it holds
  // "com.apple", or begins with "group.com.apple.", "org.cups.", "org.openbsd.", "org.ntp.",
  // "org.postfix.", "org.isc." or "com.openssh.".
  static bool isSystemsID(std::string_view lowID);

  // Whether the user's Library is not on a network volume.
  bool automatic() const;
  // The leftovers of both Libraries, then the old installers. A Library on a network volume is
  // not searched and is reported unread; a listing that takes longer than `folderLimit`
  // seconds puts its folder in `unread` and the search goes on; a folder whose size takes
  // longer is given size 0. `cancelled` is asked before each place and before the installers;
  // once true, the report holds no matches, only the unread folders met so far.
  Report search(const std::function<bool()>& cancelled, double folderLimit) const;
  // The matches of `search` with a limit of two seconds.
  std::vector<Match> find(const std::function<bool()>& cancelled) const;
  // The identifier a listed node of a place of that kind stands for when it is a leftover.
  std::optional<std::string> orphanID(const Node& node, Kind kind) const;
  // The installers in Downloads and on the Desktop, old enough and not refused by `safety`:
  // disk images, packages and archives named after an installed app that is not Apple's, and
  // disk images and packages of no installed app.
  std::vector<Match> oldInstallers(const Safety& safety) const;

 private:
  bool oldEnough(const Node& node) const;
  std::optional<std::string> agentID(const Node& node, std::string id) const;
  std::optional<std::string> groupID(const std::string& id) const;
  Match leftover(const Node& node, Kind kind, std::string id, double folderLimit) const;
  const AppIdentity* installerOwner(const std::string& name) const;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_LEFTOVERS_H_
