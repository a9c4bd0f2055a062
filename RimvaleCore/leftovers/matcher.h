#ifndef TARVIK_RIMVALECORE_LEFTOVERS_MATCHER_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_MATCHER_H_

// The leftover finder: a configured value over one Mac's file system that walks the places an
// installed app keeps its files in and returns what it found (`related`). Each walk collects
// its hits in a `Matcher::Builder`, whose `add` applies the checks every hit goes through.
// The walk only reads: it lists folders, reads file facts and small files.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/known_apps.h"
#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/reason.h"
#include "RimvaleCore/leftovers/receipts.h"
#include "RimvaleCore/leftovers/safety.h"
#include "base/date.h"
#include "base/plist.h"

namespace rimvale {

// One row of the Library places a walk lists.
struct LibraryPlace {
  std::string_view folder;  // relative to a Library folder
  Kind kind;                // given to what is found there
  bool hostSuffix;          // names carry a host suffix, dropped before comparing
  bool namesRule;           // the common-names rule applies
  bool userOnly;            // only in the user's Library
  bool plistOnly;           // only files whose name ends in ".plist" (any case)
};

class Matcher {
 public:
  class Builder;

  Matcher(std::shared_ptr<const FileSystem> fs, Roots roots,
          std::shared_ptr<const InstalledApps> installed, base::Date now, std::uint32_t uid,
          std::vector<Receipt> receipts, KnownApps knownApps, bool readsContainers);

  // The 17 Library places, in walk order.
  static const std::array<LibraryPlace, 17>& places();
  // The Library places whose subfolders not named like identifiers are makers' folders.
  static bool isMakerPlace(std::string_view folder);
  // The program a launchd job runs: "Program", else the first of "ProgramArguments".
  static std::optional<std::string> program(const base::PlistDictionary& job);

  // A copy reading through `fs` and standing for `now`; the receipt lists stay shared.
  Matcher reading(std::shared_ptr<const FileSystem> fs, base::Date now) const;
  // Works out the receipts' path lists now rather than in the first walk.
  void prepare() const;

  // Everything the app keeps on the Mac besides its bundle. `alsoRemoving` are the bundle
  // identifiers (any case) of apps removed together with it; `late` is asked before every read
  // and, once true, ends the walk with what was found.
  Findings related(const AppIdentity& app, const std::set<std::string>& alsoRemoving,
                   const std::function<bool()>& late) const;

  base::Date now() const { return now_; }
  std::uint32_t uid() const { return uid_; }
  const std::shared_ptr<const FileSystem>& fileSystem() const { return fs_; }
  const Roots& roots() const { return roots_; }
  const std::vector<Receipt>& receipts() const { return receiptLists_->receipts(); }
  // Replaces the receipts and, with them, their path lists.
  void setReceipts(std::vector<Receipt> receipts);
  const KnownApps& knownApps() const { return knownApps_; }
  void setKnownApps(KnownApps knownApps) { knownApps_ = std::move(knownApps); }
  bool readsContainers() const { return readsContainers_; }
  void setReadsContainers(bool reads) { readsContainers_ = reads; }

 private:
  std::shared_ptr<const FileSystem> fs_;
  Roots roots_;
  std::shared_ptr<const InstalledApps> installed_;
  base::Date now_;
  std::uint32_t uid_;
  std::shared_ptr<const ReceiptLists> receiptLists_;
  KnownApps knownApps_;
  bool readsContainers_;
  std::shared_ptr<const Safety> safety_;
};

// The hits of one walk, on one thread. Every step records through `add`.
class Matcher::Builder {
 public:
  Matcher matcher;
  AppIdentity app;
  std::unordered_set<std::string> alsoRemoving;  // lower-cased
  std::shared_ptr<const FileSystem> fs;          // what the walk reads through
  std::map<ItemPath, Match> matches;             // one per path
  std::vector<ItemPath> refused;                 // in the order met, repeats kept
  std::vector<ItemPath> unreadable;              // in the order met, may repeat

  // Records a hit on `path`, unless a hit held there wins (the first certain one; else the
  // first one). A missing path records nothing; a certain or likely hit (not the bundle) with a
  // link on the way or refused by path safety goes to `refused`; one of an app installed twice
  // is kept. Sets size, `needsRoot` and, for certain hits, the other app that claims the path.
  void add(const ItemPath& path, Kind kind, Tier tier, Rule rule, Reason reason,
           std::optional<std::string> label = std::nullopt,
           std::optional<std::string> receipt = std::nullopt);
  // Whether the path is a folder that can be listed; a folder that cannot goes to
  // `unreadable`.
  bool canRead(const ItemPath& path);
  // The hits by group, then path; refused sorted; unreadable sorted and unique.
  Findings findings() const;

  // The places of the walk, in its order.
  void addLibraryPlaces(const ItemPath& library);
  void addWebAppPlaces();
  void addGroupContainers();
  void addCrashReports(const ItemPath& folder);
  void addTemporary();
  void addLinks();
  // Launchd jobs, helper tools, kernel extensions and the parts inside the bundle.
  void addJobs(const ItemPath& library, std::string_view folder, Kind kind);
  void addHelperTools(const ItemPath& library);
  void addKernelExtensions(const ItemPath& library);
  void addBundleParts();
  // Team folders, containers, the crash reporter, browser hosts, add-ons and the confirmation
  // of common-name hits.
  void addTeamFolders(const ItemPath& library);
  void addContainers(const ItemPath& library);
  void addCrashReporter(const ItemPath& library);
  void addBrowserHosts(const ItemPath& library);
  void addAddOnFolders(const ItemPath& library);
  void confirmCommonNames();
  // Installer receipts and the known-apps table.
  void addReceipts();
  void addKnownAppPaths();

  // Whether a child of `folder` (or of a subfolder) is named with one of `ids` (lower-cased).
  bool holdsIdentifierFile(const ItemPath& folder, const std::set<std::string>& ids) const;

  const InstalledApps& installed() const { return *matcher.installed_; }
  const Roots& roots() const { return matcher.roots_; }
  ItemPath userLibrary() const { return matcher.roots_.library(); }
  // The app's bundle identifier and nested identifiers, lower-cased.
  std::set<std::string> ownIDs() const;
  // Whether the lower-cased identifier is the app's or one removed with it.
  bool goesToo(std::string_view lowerID) const;
  // The paths of the certain hits held now.
  std::vector<ItemPath> certainPaths() const;

 private:
  bool makerFolder(const ItemPath& folder, Kind kind);
  // Whether a folder above the path holds a hit.
  bool insideHit(const ItemPath& path) const;
  std::optional<AppIdentity> anotherCopy() const;
  bool needsRoot(const Node& node, Kind kind) const;
  const AppIdentity* ownerOf(std::string_view text) const;
  std::optional<std::string> clashOf(const Match& match) const;
};

// The names of apps as lists show them, unique and ascending.
std::vector<std::string> shownNames(const std::vector<const AppIdentity*>& apps);

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_MATCHER_H_
