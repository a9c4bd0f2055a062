#ifndef TARVIK_TARVIKCORE_STARTUP_INVENTORY_H_
#define TARVIK_TARVIKCORE_STARTUP_INVENTORY_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "TarvikCore/scan/rule_matcher.h"
#include "TarvikCore/startup/one_look_memo.h"
#include "TarvikCore/startup/provenance.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/traits.h"
#include "TarvikCore/startup/unopened_place.h"

namespace tarvik {

// Everything the inventory needs to read the startup items of one Mac, and nothing else. The
// readers touch the Mac only through these fields, so the same code reads a Mac folder (the demo
// Mac or a mounted Mac) and a tree in memory.
//
// A plain value: copies share the file system, the signature reader, the apps, the trait reader,
// the matcher and what was found in the files. The functions and interfaces must be safe to call
// from the reading thread; the inventory keeps no cache of their answers beyond `files`.
struct Inventory {
  using PathText = std::function<std::optional<std::string>(const rimvale::ItemPath&)>;
  using PathProvenance = std::function<std::optional<Provenance>(const rimvale::ItemPath&)>;
  using PathMark = std::function<std::optional<DownloadMark>(const rimvale::ItemPath&)>;
  using PathTest = std::function<bool(const rimvale::ItemPath&)>;

  rimvale::Roots roots;
  std::shared_ptr<const rimvale::FileSystem> fs;
  std::shared_ptr<const rimvale::SignatureReading> signatures;
  std::shared_ptr<const rimvale::InstalledApps> apps;  // only its list of apps is used
  std::vector<std::string> crontab;                    // the lines of the user's crontab
  // The tab file, when the crontab goes on past the lines read (`Crontab::cut`).
  std::optional<rimvale::ItemPath> crontabCut = std::nullopt;
  // The two per-path functions may be left empty; they then answer nothing.
  PathText downloadedBy;      // the app that downloaded the file at a path
  PathProvenance provenance;  // the receipt and download of the file at a path
  // The download mark of the file at a path. When empty, a mark is made from `downloadedBy`:
  // an app name gives a download by that app, no name gives no mark.
  PathMark marks = {};
  std::shared_ptr<const TraitReading> traits = {};  // absent: scripts are not followed
  std::shared_ptr<const RuleMatcher> matcher = {};  // absent: nothing is matched
  // What this look found in each file it read, matched or examined; absent: a file is read,
  // matched and examined again each time an item names it.
  std::shared_ptr<const OneLookFiles> files = {};
  bool fullDiskAccess = false;  // the privacy-guarded folders of the home may be read
  // The user id of the Mac's user, whose own files nobody else can change, as the reader tells
  // it: the reading process's on the demo Mac (its files are its own), the owner of its user's
  // home folder on a mounted Mac. Root (0) when not told: only root's files are nobody else's.
  std::uint32_t user = 0;
  // Whether the Mac refuses this reader the entry at a path (EACCES or EPERM), asked only of a
  // place that gave nothing; empty: nothing is refused.
  PathTest refused = {};
  // The crontab's tab file that the Mac refused (`Crontab::refused`).
  std::optional<rimvale::ItemPath> crontabRefused = std::nullopt;

  // Every startup item of the Mac, in this order: the user's launch agents, the launch agents
  // and daemons of all users, per app not signed by Apple its login items and then its system
  // extensions, the kernel extensions, the login and logout hooks, the crontab lines. Not
  // sorted and not de-duplicated; it never fails (what cannot be read is skipped or marked
  // `unreadable`). With them, in the same order, the places that could not be opened: a launch
  // folder, the login window's settings or a crontab tab file that was refused, and a launch
  // folder that is a link that cannot be followed to a folder. Runs on the caller's thread from
  // start to end.
  StartupRead look() const;
  // The items of `look`.
  std::vector<StartupItem> items() const;
  // Whether `refused` says the Mac refuses the entry at `path`.
  bool isRefused(const rimvale::ItemPath& path) const;

  // The mark of `marks`, or the one made from `downloadedBy`.
  std::optional<DownloadMark> markOf(const rimvale::ItemPath& path) const;
  // The answer of `provenance`; nothing when there is no such function.
  std::optional<Provenance> provenanceAt(const rimvale::ItemPath& path) const;
  // Whether accounts other than root and `user` can change the item at `node`: others may
  // write it, or another account owns it.
  bool othersCanChange(const rimvale::Node& node) const;
  // The installed apps in their order; empty without an index.
  const rimvale::InstalledApps::Apps& installedApps() const;
  // The folder that holds the Mac's top-level folders: the parent of the users' folder, the
  // root on the running Mac.
  rimvale::ItemPath base() const { return roots.users.parent(); }
};

// A new item of `kind` for `path`, as the readers start one: no label, program, interpreter,
// signature, owner, place or downloading app; nothing inline, inserted or unreadable;
// `programExists` true until its program is read.
StartupItem newItem(StartupItem::Kind kind, const rimvale::ItemPath& path, base::Date added);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_INVENTORY_H_
