#ifndef TARVIK_TARVIKCORE_ACCESS_ACCESS_LIST_H_
#define TARVIK_TARVIKCORE_ACCESS_ACCESS_LIST_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/apps/last_seen.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/access/access_board.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/access/access_kind.h"
#include "TarvikCore/access/grant_coverage.h"
#include "base/date.h"

namespace tarvik {

// One app under one kind: it says in its Info.plist that it may ask for that kind.
struct AccessApp {
  std::string name;
  rimvale::ItemPath path;  // the app bundle (for a wrapped app, the outer bundle)
  std::optional<std::string> bundleID;
  std::optional<std::string> why;  // the usage text, exactly as stored
  std::optional<rimvale::LastSeen> lastSeen;

  // Apps opened this many days ago or longer count as not opened for long.
  static constexpr int notOpenedDays = 180;

  const std::string& id() const { return path.string(); }
  // The date the app was last opened when that is `notOpenedDays` or more before `now`.
  std::optional<base::Date> notOpened(base::Date now) const;

  friend bool operator==(const AccessApp&, const AccessApp&) = default;
};

// The apps that declare one kind.
struct AccessGroup {
  AccessKind kind;
  std::vector<AccessApp> apps;

  // Whether apps can declare the kind at all.
  bool declared() const { return !usageKeys(kind).empty(); }
};

// When an app was last seen, by its path and bundle identifier.
using LastSeenLookup = std::function<std::optional<rimvale::LastSeen>(
    const rimvale::ItemPath&, const std::optional<std::string>&)>;

// Which installed apps declare which kinds.
struct AccessList {
  std::vector<AccessGroup> groups;            // one per kind, in kind order
  std::vector<rimvale::ItemPath> unreadable;  // app bundles whose Info.plist could not be read

  // Finds the app bundles in `apps` and in their direct subfolders (links are never followed,
  // an app bundle is never looked into), reads each one's Info.plist (or that of the first
  // inner bundle of its "Wrapper" folder) and groups it under every kind it declares, with the
  // text of the kind's first usage key that holds one. `lastSeen` is asked once per readable
  // app. Groups are sorted by name as a file browser sorts, equal names in path order.
  static AccessList read(const std::vector<rimvale::ItemPath>& apps, const rimvale::FileSystem& fs,
                         const LastSeenLookup& lastSeen);

  // The group of the kind; an empty one when there is none.
  AccessGroup group(AccessKind kind) const;
  // The bundle identifiers of all grouped apps, each once, in plain text order.
  std::vector<std::string> bundleIDs() const;
  // The same list with every app's `lastSeen` from `lookup`, asked once per distinct path.
  AccessList seen(const LastSeenLookup& lookup) const;

  // The board of these declaring apps, the grants of `read` and the facts of their clients,
  // judged at `now`: one tab per kind, each of its kind's grants merged by client and
  // everyFile (the first store in the order Mac-wide, account, location wins), flagged, and
  // put in sections sorted by name as a file browser sorts; the declaring apps no grant names;
  // and on the keyboard tab the key readers of `facts.live`. Reads nothing else.
  AccessBoard merge(const GrantRead& read, const AccessFacts& facts, base::Date now) const;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_ACCESS_ACCESS_LIST_H_
