#ifndef TARVIK_TARVIK_MODEL_SOURCES_H_
#define TARVIK_TARVIK_MODEL_SOURCES_H_

// The model's readers and factories on the Mac it looks at. Every closure may be called from
// any thread; the model calls the slow ones on its workers. A recording form stands in for the
// live one (Tarvik/live/) in tests.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/bundles/bundle_icon.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "RimvaleCore/files/roots.h"
#include "Tarvik/model/read_watch.h"
#include "Tarvik/model/rule_check.h"
#include "Tarvik/model/watch_handle.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/access/access_list.h"
#include "TarvikCore/access/grant_coverage.h"
#include "TarvikCore/checks/system_check.h"
#include "TarvikCore/holding/holding_store.h"
#include "TarvikCore/scan/rule_pack.h"
#include "TarvikCore/scan/scan_progress.h"
#include "TarvikCore/scan/scan_report.h"
#include "TarvikCore/scan/scan_stop.h"
#include "TarvikCore/scan/schedule.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/unopened_place.h"
#include "TarvikCore/trust/trust_key.h"
#include "TarvikCore/trust/trust_key_place.h"
#include "base/date.h"

namespace tarvik {

struct Sources {
  using Paths = std::vector<rimvale::ItemPath>;
  using PathsHeard = std::function<void(const Paths&)>;
  // A new watch over folders, or none when it cannot be made.
  using Watching = std::shared_ptr<WatchHandle>;

  // Every startup item, read now, with the current pack's rule hits, and the places that could
  // not be opened.
  std::function<StartupRead()> items;
  // A watch over the reads the calling thread makes while it lives. A look makes one before
  // `items` and asks it once the pinned files are read too: a disk that failed under any of
  // them reads as (partly) empty, and a single file that cannot be read is an unreadable item.
  // Absent: the disk never fails.
  std::function<std::unique_ptr<ReadWatch>()> watchReads;
  // True when the Mac's folder was removed while Tarvik reads it, so that it reads as empty; a
  // folder that was moved or renamed is still read where it went. Absent: never.
  std::function<bool()> macGone;
  // True when the Mac's folder lies on a read-only volume, so nothing on it can be held.
  // Absent: never.
  std::function<bool()> macReadOnly;
  // The file system the pinned files of trusted items are read through.
  std::shared_ptr<const rimvale::FileSystem> pinFS;
  // The icon file an app bundle names, read again only when its key differs from `known`.
  std::function<rimvale::BundleIcon(const rimvale::ItemPath& bundle, const std::string& known)>
      appIcon;
  // The trusted list's key; none when no key store answers.
  std::function<std::optional<TrustKey>()> trustKey;
  // Where the last `trustKey` found or kept the key, or why it gave none.
  std::function<TrustKeyPlace()> trustKeyPlace;
  // A watch over the folders of pinned files, latency 1 s.
  std::function<Watching(const Paths& folders, PathsHeard heard)> watchPins;
  std::function<base::Date()> now;
  rimvale::Roots roots;
  // Scans the folders of each area in order.
  std::function<ScanReport(const std::vector<Paths>& areas, ScanStop& stop,
                           const std::function<void(const ScanProgress&)>& progress)>
      scan;
  // Scans one file; may be empty.
  std::function<ScanReport(const rimvale::ItemPath& file)> scanFile;
  // The rule pack in use.
  std::function<std::optional<RulePack>()> rules;
  // Asks the rule feed for a newer pack and installs one that verifies; slow.
  std::function<RuleCheck()> fetchRules;
  // The machine runs on battery or saves power.
  std::function<bool()> gentle;
  // The holding store over the folder "Held" of the data folder, asking `helper` for what the
  // user does not own (empty: the helper is off).
  std::function<std::shared_ptr<const HoldingStore>(HoldingStore::Helper helper)> holding;
  std::function<std::vector<SystemCheck>()> checks;
  // The privacy access the installed apps declare, with when each was last seen.
  std::function<AccessList()> access;
  // The privacy grants, read only while `on`, stamped `at`.
  std::function<GrantRead(bool on, base::Date at)> grants;
  std::function<AccessFacts(const GrantRead& read, const LiveUse& live)> accessFacts;
  // This computer's camera and microphone users, and key readers when `keys`.
  std::function<LiveUse(bool keys)> liveUse;
  // Whether the Mac is enrolled in device management; none when that cannot be told.
  std::function<std::optional<bool>()> managed;
  std::function<bool()> fullDiskAccess;
  // A watch over the three launch folders, latency 1 s; every batch runs `changed`.
  std::function<Watching(std::function<void()> changed)> watchStartup;
  // A watch over Downloads and the Desktop, latency 1 s.
  std::function<Watching(PathsHeard heard)> watchDownloads;
  std::function<std::optional<rimvale::Node>(const rimvale::ItemPath& path)> node;
  // The app that downloaded the file.
  std::function<std::optional<std::string>(const rimvale::ItemPath& path)> downloadedBy;
  // The file is a placeholder whose content is not on the Mac.
  std::function<bool(const rimvale::ItemPath& path)> inCloud;
  // The Mac refuses to let the application read it.
  std::function<bool(const rimvale::ItemPath& path)> refused;
  std::function<Schedule::Mac()> mac;
  // Removes what writes that an earlier run did not finish left in Tarvik's own folders for
  // the Mac (their temporary files). Absent: nothing to tidy.
  std::function<void()> tidyState;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_SOURCES_H_
