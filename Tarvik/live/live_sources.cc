/*
 * Builds the closures through which the model reads the chosen Mac. makeLiveSources opens the Mac
 * and the state folder, sharedOf gathers what the closures have in common into one const Shared,
 * and the add functions fill Sources with lambdas over it. Many of them hold Shared by shared
 * pointer, so it lives as long as the last of them; others take only the disk or a path. Costly
 * readers are made under call_once on first use, and most answers are read afresh at each call.
 */
#include "Tarvik/live/live_sources.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "CrandleKit/permissions/full_disk_access.h"
#include "CrandleKit/permissions/running_mac.h"
#include "Tarvik/live/host_data_folder.h"
#include "Tarvik/live/live_watch.h"
#include "Tarvik/model/rule_fetch.h"
#include "TarvikCore/helper/root_helper_policy.h"
#include "TarvikCore/watch/watch_rule.h"
#include "base/text.h"
#include "mac-adapters/access/access_look.h"
#include "mac-adapters/access/live_use_reader.h"
#include "mac-adapters/checks/mac_checks.h"
#include "mac-adapters/checks/mac_tools.h"
#include "mac-adapters/holding/holding.h"
#include "mac-adapters/holding/holding_disk.h"
#include "mac-adapters/launch/launch_control.h"
#include "mac-adapters/mac/live_mac.h"
#include "mac-adapters/rules/disk_rule_packs.h"
#include "mac-adapters/rules/feed_session.h"
#include "mac-adapters/rules/yara_traits.h"
#include "mac-adapters/scan/disk_reader.h"
#include "mac-adapters/scan/live_scan.h"
#include "mac-adapters/scan/mac_state.h"
#include "mac-adapters/scan/power.h"
#include "mac-adapters/trust/desktop_trust_key.h"
#include "platform/device_failures.h"
#include "platform/entry_writes.h"
#include "platform/file_moves.h"
#include "platform/file_status.h"
#include "platform/main_bundle.h"
#include "platform/process_start.h"

namespace tarvik {

namespace {

using rimvale::ItemPath;

// The failures of the disk itself met by the reads of the thread that made it.
class DeviceReadWatch final : public ReadWatch {
 public:
  bool diskFailed() const override { return watch_.diskFailed(); }

 private:
  platform::DeviceFailureWatch watch_;
};

// Used as the built-in rules folder when there is no resource folder, because the rule store takes
// a path there and not an optional.
constexpr std::string_view kNoResources = "/nonexistent";
constexpr std::string_view kDefaultVersion = "0.1.0";
constexpr std::string_view kDefaultAccount = "tarvik";
// How deep below the state folder its own folders go (the rule packs' "Rules" and staging).
constexpr int kStateDepth = 2;

// Wall clock seconds since the Unix epoch with their fraction, so 1500 ms after it gives 1.5. The
// value can step back when the clock is set.
base::Date currentDate() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return base::Date::fromUnix(std::chrono::duration<double>(since).count());
}

// No dictionary, no such key and a value that is not a string all give nothing, so a version
// written as a number counts as absent.
std::optional<std::string> infoText(const std::optional<base::PlistDictionary>& info,
                                    const std::string& key) {
  if (!info) return std::nullopt;
  const auto found = info->find(key);
  if (found == info->end()) return std::nullopt;
  if (const std::string* text = found->second.string()) return *text;
  return std::nullopt;
}

// The built-in trait rules, compiled on the first look that asks for them rather than at
// launch, before the first window. Callable from any thread.
class BuiltInTraits {
 public:
  explicit BuiltInTraits(std::optional<ItemPath> folder) : folder_(std::move(folder)) {}

  std::shared_ptr<const TraitReading> traits() const {
    // Callers that arrive during the compile wait for it and then share its result. Null, as when
    // there is no folder, is kept too and not tried again; only an exception leaves the flag unset
    // for the next caller.
    std::call_once(compiled_, [this] {
      // Read from the host's disk and not the Mac's, since the resource folder belongs to the
      // running program.
      if (folder_) traits_ = YaraTraits::builtIn(*rimvale::DiskFileSystem::host(), *folder_);
    });
    return traits_;
  }

 private:
  const std::optional<ItemPath> folder_;  // none without the application's resources
  mutable std::once_flag compiled_;
  mutable std::shared_ptr<const TraitReading> traits_;
};

// The reader of what runs on this machine now, made on the first look that asks: making it
// reads the machine's signing anchors, which nothing before the first window needs. Callable
// from any thread.
class HostLiveUse {
 public:
  LiveUse now(bool keys) const {
    // Fills reader_ before the dereference below, whichever thread comes first. Only the making
    // happens once: each call asks the reader anew, with its own `keys`.
    std::call_once(made_, [this] { reader_.emplace(LiveUseReader::host()); });
    return reader_->now(keys);
  }

 private:
  mutable std::once_flag made_;
  mutable std::optional<LiveUseReader> reader_;
};

// What the closures share: one Mac, one rule store, one scan cache and walk cache.
struct Shared {
  platform::MacChoice choice;
  LiveMac mac;
  std::shared_ptr<RuleStore> store;
  std::optional<RuleFeed> feed;
  std::string appVersion;
  std::string account;
  std::shared_ptr<const BuiltInTraits> traits;
  LiveScan scans;
  std::shared_ptr<const MacTools> tools;
  std::set<std::string> selfIDs;

  // Asks the store each time rather than keeping a matcher, and gives null when the store has no
  // compiled rules to offer. The returned pointer keeps the matcher alive after `compiled` is
  // gone.
  std::shared_ptr<const RuleMatcher> matcher() const {
    const auto compiled = store->matcher();
    const auto* rules = std::get_if<RuleStore::Compiled>(&compiled);
    return rules ? rules->matcher : nullptr;
  }

  // Probed at each call, so access granted or withdrawn while the program runs shows in the next
  // answer.
  bool fullDiskAccess() const {
    const crandle::RunningMac running = crandle::RunningMac::of(choice);
    return crandle::FullDiskAccess::granted(
        crandle::FullDiskAccess::probes(running),
        [&](const std::string& path) { return crandle::FullDiskAccess::open(running, path); });
  }
};

// The data folder as the Mac's path: the path below the Mac folder (a data folder outside the
// Mac, for a debug state folder, as its host path).
ItemPath dataFolderOnMac(const LiveSourcesSetup& setup) {
  const ItemPath data(setup.dataFolder);
  const ItemPath mac(setup.mac.folder);
  // Tested first because relative() is dereferenced below. With the Mac at /mnt/mac, a data folder
  // /mnt/mac/Users/me/Data becomes /Users/me/Data, while /tmp/state stays as it is.
  if (!data.isInside(mac)) return data;
  return ItemPath("/" + base::joined(*data.relative(mac), "/"));
}

// "Held" in the data folder, as the Mac's path.
ItemPath heldFolder(const LiveSourcesSetup& setup) {
  return dataFolderOnMac(setup).appending("Held");
}

// What no scan reads: the held copies, the application's and the helper's. The rest of both
// folders is scanned as any other, so a file placed there beside Tarvik's own is found.
std::vector<ItemPath> heldFolders(const LiveSourcesSetup& setup, const rimvale::Roots& roots) {
  // The policy is built only to ask for its holding folder.
  return {heldFolder(setup), RootHelperPolicy(roots, std::nullopt, false).holding};
}

std::shared_ptr<const Shared> sharedOf(const LiveSourcesSetup& setup, LiveMac mac,
                                       const StateFolder& state) {
  // Without a configured feed the store gets no feed key, and fetchRules is later handed the empty
  // feed.
  const std::optional<RuleFeed> feed = RuleFeed::configured(setup.info);
  const ItemPath builtin(setup.resources ? *setup.resources + "/Rules" : std::string(kNoResources));
  auto store = diskRuleStore(state.root, state.path().appending("Rules"), builtin,
                             feed ? std::optional(feed->key) : std::nullopt);
  auto traits = std::make_shared<const BuiltInTraits>(setup.resources ? std::optional(builtin)
                                                                      : std::nullopt);
  // Has to be built before `mac` and `store` are moved into Shared below.
  LiveScan scans(mac.disk(), mac, store, LiveScan::applicationCache(),
                 LiveScan::applicationWalkCache());
  // Must happen here, while `scans` can still be changed: it is const once inside Shared.
  scans.leaveOut(heldFolders(setup, mac.roots()));
  const std::string account =
      setup.bundleId.empty() ? std::string(kDefaultAccount) : setup.bundleId;
  return std::make_shared<const Shared>(Shared{
      .choice = setup.mac,
      .mac = std::move(mac),
      .store = std::move(store),
      .feed = feed,
      .appVersion = setup.shortVersion.value_or(std::string(kDefaultVersion)),
      .account = account,
      .traits = std::move(traits),
      .scans = std::move(scans),
      .tools = standInTools(setup.mac),
      .selfIDs = {setup.bundleId, setup.bundleId + ".debug"},
  });
}

void addStartupAndRules(Sources& sources, const std::shared_ptr<const Shared>& shared) {
  // The first look compiles the built-in traits, so it can take longer than later ones. Traits and
  // matcher may each be null, and the matcher and disk access are asked again for every look.
  sources.items = [shared] {
    return shared->mac
        .inventory(shared->traits->traits(), shared->matcher(), shared->fullDiskAccess())
        .look();
  };
  // A new watch for each request. It covers the thread that makes it, so call this on the thread
  // that will do the reads.
  sources.watchReads = [] { return std::make_unique<DeviceReadWatch>(); };
  // A disk that fails may still answer for its root from what the system holds of it: the look's
  // read watch tells of that.
  sources.macGone = [disk = shared->mac.disk()] {
    // The empty path asks for the root folder itself. A link count of 0 means it was deleted while
    // still held open, which a successful status alone would not show.
    const std::optional<platform::FileStatus> root = disk->folder().status("");
    return !root || root->links == 0;
  };
  // When the volume's state cannot be told, it counts as writable.
  sources.macReadOnly = [folder = shared->choice.folder] {
    return platform::isReadOnlyVolume(folder).value_or(false);
  };
  sources.scan = [shared](const std::vector<Sources::Paths>& areas, ScanStop& stop,
                          const std::function<void(const ScanProgress&)>& progress) {
    // Planned anew for each scan. Without a plan nothing is read, and the report says that there
    // were no rules, which differs from a scan that found nothing.
    const std::optional<FileScan> scan = shared->scans.planScan();
    if (!scan) return ScanReport{.noRules = true};
    return scan->run(areas, stop, progress);
  };
  sources.scanFile = [shared](const ItemPath& file) { return shared->scans.scanFile(file); };
  sources.rules = [shared]() -> std::optional<RulePack> {
    auto current = shared->store->current();
    if (!current) return std::nullopt;
    return std::move(current->pack);
  };
  sources.fetchRules = [shared] {
    return fetchRules(shared->feed, *ruleFeedSession(), *shared->store, shared->appVersion);
  };
}

void addAccess(Sources& sources, const std::shared_ptr<const Shared>& shared) {
  sources.access = [shared] { return declaredAccess(shared->mac); };
  sources.grants = [shared](bool on, base::Date at) {
    // `on` and `at` are fixed by the caller for the whole read, so every grant is judged against
    // one moment and not a moving clock.
    return readMacGrants(shared->mac,
                         {.on = [on] { return on; },
                          .fullDiskAccess = [shared] { return shared->fullDiskAccess(); },
                          .scripted = false,
                          .selfIDs = shared->selfIDs,
                          .now = at});
  };
  // Takes the results of `grants` and `liveUse`, so the caller runs those two first.
  sources.accessFacts = [shared](const GrantRead& read, const LiveUse& live) {
    return macAccessFacts(shared->mac, read, live, shared->selfIDs);
  };
  // A once_flag can be neither copied nor moved, so the closure holds its reader by shared
  // pointer, and copies of the closure use the same one.
  sources.liveUse = [reader = std::make_shared<const HostLiveUse>()](bool keys) {
    return reader->now(keys);
  };
  sources.managed = [shared] { return ManagedMac(shared->tools).enrolled(); };
  sources.fullDiskAccess = [shared] { return shared->fullDiskAccess(); };
  sources.checks = [shared] {
    const MacChecks checks(shared->tools, shared->mac.disk());
    return checks.all();
  };
}

void addWatches(Sources& sources, const std::shared_ptr<const Shared>& shared) {
  const auto disk = shared->mac.disk();
  sources.watchPins = [disk](const Sources::Paths& folders, Sources::PathsHeard heard) {
    return watchMacFolders(disk, folders, std::move(heard));
  };
  // The folders are settled when the sources are built. The changed paths are dropped: the
  // listener learns only that something changed and has to look again.
  sources.watchStartup =
      [disk, folders = launchFolders(shared->mac.roots())](std::function<void()> changed) {
        return watchMacFolders(
            disk, folders, [changed = std::move(changed)](const Sources::Paths&) { changed(); });
      };
  sources.watchDownloads = [disk, folders = WatchRule::forHome(shared->mac.roots().home).folders()](
                               Sources::PathsHeard heard) {
    return watchMacFolders(disk, folders, std::move(heard));
  };
}

void addFileFacts(Sources& sources, const std::shared_ptr<const Shared>& shared) {
  const auto disk = shared->mac.disk();
  sources.node = [disk](const ItemPath& path) { return disk->node(path); };
  sources.downloadedBy = [shared](const ItemPath& path) { return shared->mac.downloadedBy(path); };
  sources.inCloud = [reader = std::make_shared<const DiskReader>(disk)](const ItemPath& path) {
    return reader->inCloud(path);
  };
  sources.refused = [shared](const ItemPath& path) { return shared->mac.refused(path); };
}

}  // namespace

LiveSourcesSetup LiveSourcesSetup::of(platform::MacChoice mac, std::string dataFolder,
                                      std::string bundleId,
                                      const std::optional<base::Bytes>& infoPlist) {
  std::optional<base::PlistDictionary> info;
  if (infoPlist) {
    // Bytes that do not parse, or whose top value is not a dictionary, are treated like a missing
    // Info.plist.
    if (const auto plist = base::parsePlist(*infoPlist); plist && plist->dictionary())
      info = *plist->dictionary();
  }
  // Read before `info` is moved into the result below.
  const auto version = infoText(info, "CFBundleShortVersionString");
  return {.mac = std::move(mac),
          .dataFolder = std::move(dataFolder),
          .bundleId = std::move(bundleId),
          .resources = platform::MainBundle::folder(),
          .info = std::move(info),
          .shortVersion = version};
}

std::vector<ItemPath> launchFolders(const rimvale::Roots& roots) {
  return {roots.library().appending("LaunchAgents"), roots.localLibrary.appending("LaunchAgents"),
          roots.localLibrary.appending("LaunchDaemons")};
}

std::optional<Sources> makeLiveSources(const LiveSourcesSetup& setup) {
  std::optional<LiveMac> mac = LiveMac::open(setup.mac);
  if (!mac) return std::nullopt;
  // A state folder given in the setup wins; otherwise the data folder is opened in its place.
  const std::optional<StateFolder> state =
      setup.state ? setup.state : StateFolder::open(setup.dataFolder, setup.mac);
  if (!state) return std::nullopt;
  const auto shared = sharedOf(setup, std::move(*mac), *state);
  Sources sources;
  sources.pinFS = shared->mac.disk();
  sources.appIcon = [disk = shared->mac.disk()](const ItemPath& bundle, const std::string& known) {
    return rimvale::readBundleIcon(*disk, bundle, known);
  };
  // One object behind both closures, so the key and its place come from the same source. Without a
  // default key file it gets an empty path.
  const auto trustKey = std::make_shared<DesktopTrustKey>(
      shared->account, DesktopTrustKey::defaultKeyFile().value_or(std::string()));
  sources.trustKey = [trustKey] { return trustKey->key(); };
  sources.trustKeyPlace = [trustKey] { return trustKey->place(); };
  sources.now = currentDate;
  sources.roots = shared->mac.roots();
  sources.gentle = [] { return Power::onBattery() || Power::lowPowerMode(); };
  // Uses the same folder that sharedOf leaves out of the scans; change both together, or held
  // files would be scanned. Each call makes a new Holding, and the former folder is set before the
  // helper is attached.
  sources.holding = [disk = shared->mac.disk(), folder = heldFolder(setup),
                     former = formerHostFolderOf(setup.mac)](HoldingStore::Helper helper) {
    Holding holding(folder, LaunchControl::live(), HoldingDisk::live(disk));
    holding.formerHostFolder = former;
    return holding.asking(std::move(helper));
  };
  sources.mac = [] { return MacState::now(); };
  // Keeps its own copy of the state folder. Nothing is removed when the folder cannot be opened or
  // the process start is unknown.
  sources.tidyState = [state = *state] {
    const platform::UniqueFd folder = state.root.openFolder(state.relative);
    const auto started = platform::processStart();
    // Best effort: a temporary file that stays is tried again at the next start.
    if (folder && started) platform::removeWriteTemporaries(folder.get(), *started, kStateDepth);
  };
  // Each of these four sets fields of its own, so their order does not matter.
  addStartupAndRules(sources, shared);
  addAccess(sources, shared);
  addWatches(sources, shared);
  addFileFacts(sources, shared);
  return sources;
}

}  // namespace tarvik
