/*
 * Walks the places where one app keeps its files and returns the hits as sorted findings.
 * `related` sets up a Builder for the walk and calls its steps, which share the hits recorded so
 * far. The order of the steps therefore matters: launchd jobs are compared with the certain hits
 * already held, and helper tools with the programs of the daemon hits. The rest supplies those
 * steps with the table of Library places and the program of a launchd job, or swaps the file
 * system, the time or the receipts of a matcher.
 */
#include "RimvaleCore/leftovers/matcher.h"

#include <utility>

#include "RimvaleCore/leftovers/id_rules.h"
#include "RimvaleCore/leftovers/listings.h"
#include "base/text.h"

namespace rimvale {

// `roots` is moved from, so `safety_` is built from the member `roots_`. That works because
// `roots_` is declared before `safety_`, and members are initialised in declaration order.
Matcher::Matcher(std::shared_ptr<const FileSystem> fs, Roots roots,
                 std::shared_ptr<const InstalledApps> installed, base::Date now, std::uint32_t uid,
                 std::vector<Receipt> receipts, KnownApps knownApps, bool readsContainers)
    : fs_(std::move(fs)),
      roots_(std::move(roots)),
      installed_(std::move(installed)),
      now_(now),
      uid_(uid),
      receiptLists_(std::make_shared<const ReceiptLists>(std::move(receipts))),
      knownApps_(std::move(knownApps)),
      readsContainers_(readsContainers),
      safety_(std::make_shared<const Safety>(roots_)) {}

const std::array<LibraryPlace, 17>& Matcher::places() {
  using K = Kind;
  // The flags are hostSuffix, namesRule, userOnly and plistOnly, in that order. `addLibraryPlaces`
  // looks only at the direct children of a row's folder, so a nested folder such as
  // "Preferences/ByHost" needs a row of its own.
  static constexpr std::array<LibraryPlace, 17> kPlaces{{
      {"Preferences", K::preferences, false, false, false, false},
      {"Preferences/ByHost", K::preferences, true, false, true, false},
      {"Caches", K::caches, false, true, false, false},
      {"Application Support", K::support, false, true, false, false},
      {"Containers", K::container, false, false, true, false},
      {"Saved Application State", K::savedState, false, false, true, false},
      {"Cookies", K::webData, false, false, true, false},
      {"HTTPStorages", K::webData, false, false, true, false},
      {"WebKit", K::webData, false, false, true, false},
      {"Logs", K::logs, false, true, false, false},
      {"Application Scripts", K::scripts, false, false, true, false},
      {"Help", K::help, false, false, false, false},
      {"PDF Services", K::pdfService, false, true, false, false},
      {Safety::recentDocuments, K::preferences, false, false, true, false},
      {"SyncedPreferences", K::preferences, false, false, true, true},
      {"Autosave Information", K::preferences, false, false, true, true},
      {"Caches/com.apple.nsurlsessiond/Downloads", K::caches, false, false, true, false},
  }};
  return kPlaces;
}

bool Matcher::isMakerPlace(std::string_view folder) {
  return folder == "Application Support" || folder == "Caches" || folder == "Logs";
}

// A "Program" that is not text falls through to "ProgramArguments". One argument that is not text
// rejects the whole list: ["/bin/a", 5] gives nothing, although its first entry is usable.
std::optional<std::string> Matcher::program(const base::PlistDictionary& job) {
  if (auto found = job.find("Program"); found != job.end() && found->second.string()) {
    return *found->second.string();
  }
  auto arguments = job.find("ProgramArguments");
  if (arguments == job.end() || !arguments->second.array()) return std::nullopt;
  const base::PlistArray& list = *arguments->second.array();
  if (list.empty()) return std::nullopt;
  for (const base::PlistValue& argument : list) {
    if (!argument.string()) return std::nullopt;
  }
  return *list.front().string();
}

// The other shared members, such as the installed apps, are shared through their pointers as well,
// so a copy is cheap and leaves this matcher unchanged.
Matcher Matcher::reading(std::shared_ptr<const FileSystem> fs, base::Date now) const {
  Matcher copy = *this;
  copy.fs_ = std::move(fs);
  copy.now_ = now;
  return copy;
}

void Matcher::prepare() const { receiptLists_->lists(); }

// Points to a new list object instead of changing the shared one, so copies made earlier by
// `reading` keep the receipts they had.
void Matcher::setReceipts(std::vector<Receipt> receipts) {
  receiptLists_ = std::make_shared<const ReceiptLists>(std::move(receipts));
}

Findings Matcher::related(const AppIdentity& app, const std::set<std::string>& alsoRemoving,
                          const std::function<bool()>& late) const {
  Builder walk{.matcher = *this,
               .app = app,
               .alsoRemoving = {},
               .fs = std::make_shared<Cutoff>(std::make_shared<Listings>(fs_), late),
               .matches = {},
               .refused = {},
               .unreadable = {}};
  for (const std::string& id : alsoRemoving) walk.alsoRemoving.insert(base::lowercased(id));
  // Recorded first, so the bundle is among the findings even when the walk returns early below,
  // and counts as a certain path when `addJobs` looks for programs inside one.
  walk.add(app.path, Kind::bundle, Tier::certain, Rule::bundle, Reason::theApp());
  if (!IDRules::trusted(app)) return walk.findings();
  if (app.webApp) {
    walk.addWebAppPlaces();
    return walk.findings();
  }
  const ItemPath user = roots_.library();
  // The user's own Library gets the per-user steps, the others the system-wide ones. Within a
  // Library, `addLibraryPlaces` comes before `addJobs`, which compares programs with the certain
  // hits, and the daemons come before `addHelperTools`, which reads their job files again.
  for (const ItemPath& library : roots_.libraries()) {
    walk.addLibraryPlaces(library);
    if (library == user) {
      walk.addGroupContainers();
      walk.addTeamFolders(library);
      walk.addContainers(library);
      walk.addCrashReporter(library);
    }
    walk.addBrowserHosts(library);
    walk.addAddOnFolders(library);
    walk.addCrashReports(library.appending("Logs/DiagnosticReports"));
    walk.addJobs(library, "LaunchAgents", Kind::launchAgent);
    if (library != user) {
      walk.addJobs(library, "LaunchDaemons", Kind::launchDaemon);
      walk.addHelperTools(library);
      walk.addKernelExtensions(library);
    }
  }
  walk.addTemporary();
  walk.addLinks();
  walk.confirmCommonNames();
  walk.addReceipts();
  walk.addKnownAppPaths();
  walk.addBundleParts();
  return walk.findings();
}

}  // namespace rimvale
