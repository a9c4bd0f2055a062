#ifndef TARVIK_TARVIK_MODEL_TARVIK_MODEL_H_
#define TARVIK_TARVIK_MODEL_TARVIK_MODEL_H_

// The application's one model: every piece of state the screens show, and the work behind it.
// The screens see it through the views of areas/ (what each area reads and does); this header
// adds how the model is made, its own bookkeeping and the work the screens do not call.
// It lives on the loop's thread and takes no lock; long work goes to its workers and comes back
// through the loop. It reaches the Mac only through its `Sources` and `SystemCalls`, and its
// own files only through its data folders. Whatever outlives a call (timers, watches, worker
// results) holds the model weakly and does nothing once it is gone.
//
// Published fields notify their observers on every set; the others are plain. Members are
// grouped by what they serve; each group's behaviour lives in the source file named after it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CrandleKit/store/kit_log.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/model/data_folder.h"
#include "Tarvik/model/download_settling.h"
#include "Tarvik/model/model_folders.h"
#include "Tarvik/model/startup_notices.h"
#include "Tarvik/model/waiters.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/holding/holding_store.h"
#include "TarvikCore/startup/startup_change.h"
#include "TarvikCore/startup/startup_snapshot.h"
#include "TarvikCore/watch/watch_queue.h"

namespace tarvik {

struct LookResult;

class TarvikModel final : public ScreensModel, public std::enable_shared_from_this<TarvikModel> {
  struct Made {};

 public:
  // Makes the model on the loop's thread: with `sources` when given, else with what
  // `liveSources` builds (called only then); reads settings.json and applies it through the
  // settings reaction, and restores the last scan. Nothing else is read or started.
  static std::shared_ptr<TarvikModel> make(Context context, std::optional<Sources> sources,
                                           const std::function<Sources()>& liveSources,
                                           SystemCalls system, MainLoop& loop, Workers& workers,
                                           ModelFolders folders);

  TarvikModel(Made, Context context, Sources sources, SystemCalls system, MainLoop& loop,
              Workers& workers, ModelFolders folders);
  TarvikModel(const TarvikModel&) = delete;
  TarvikModel& operator=(const TarvikModel&) = delete;

  // --- Settings (tarvik_model_settings.cc) ---

  void setSettings(TarvikSettings settings) override;
  // The reaction to a change of `settings`, given the record before it: nothing when equal;
  // otherwise the file is saved, a change of `keepHeld` clears `settingsDamaged`, a change of
  // `watchDownloads` starts or stops the downloads watch (starting only after the start),
  // `readGrants` reads access anew, and `ruleUpdates` turned on after the start checks the feed.
  void settingsChanged(const TarvikSettings& old);
  // Writes settings.json; a failure leaves the file and is logged.
  void saveSettings();

  // --- Activity log and use log (tarvik_model_log.cc) ---

  // Adds one line at the front of `log`, dated `Sources.now`, trims it to 1,000 and writes
  // log.json; a failed write keeps the line in memory and is logged. The line's kind and count
  // (not its title) go to the run's own log (category "log") as well.
  void appendLog(LogEntry::Kind kind, std::string title, std::int64_t count);
  // One message of the run's own log, under the application's subsystem.
  void writeKitLog(std::string category, crandle::LogMessage::Level level, std::string text) const;
  // Fills `log` from log.json (the delegate calls it once, at launch).
  void loadLog();
  // At start, before the held items are listed: sets right what an earlier run cut short left
  // in the state folder and the holding folder.
  void tidyAtStart();
  // The start's hold job, first in the queue, on a worker as every hold job is (the Mac may not
  // answer): tidies as tidyAtStart does, lists the held items, then hands on those past their
  // time as expireHeldItems does.
  void settleHeldAtStart();
  // Fills `useLog` from use-log.json (once, when the live-use watch starts).
  void loadUseLog();
  // Merges one live-use sample taken `at` into `useLog`; writes use-log.json when it changed.
  void mergeLiveUse(const LiveUse& sample, base::Date at);
  // Logs (under `category`, as an error) that the entry `entry` of the stored record `store`
  // was set aside as its path leaves the Mac.
  void logSetAside(std::string_view category, std::string_view store, std::string_view entry);

  // --- Notifications (tarvik_model_notices.cc) ---

  void refreshNotifyState(std::function<void()> done = {}) override;
  bool notificationsOff() const override;
  const std::optional<std::string>& stateKeptHere() const override { return folders_.keptHere; }
  // Posts one to three startup notices one by one, four or more as one summary.
  void postStartupNotices(const std::vector<Notice>& notices);

  // --- Start, rule checks and scheduled rounds (tarvik_model_rounds.cc) ---

  // Starts the watchers once: the notification watch, the rule pack in use and then a due rule
  // check, the startup, downloads and pin watches, and the live-use loop. What reads the Mac
  // runs off the main thread.
  void beginWatching();
  // Starts a rule check when `ruleUpdates` is on, none is in flight and this process has not
  // asked the feed for 86,400 s.
  void checkRulesIfDue();
  void startRuleCheck(std::function<void(const RuleCheck&)> done = {}) override;
  // One round of background work: held items past their time, a due rule check, and the
  // scheduled scan with its reasons to wait.
  void scheduledRound();
  // Makes the downloads watch match `watchDownloads`: started when on and none runs or is
  // being made, stopped when off.
  void applyDownloadsWatch();
  // Makes a watch with `make` off the main thread, since listing the watched folders takes as
  // long as their volume answers, and hands it to `made` back on the main thread; a watch made
  // for a model that is gone by then is stopped.
  void makeWatchAside(std::function<Sources::Watching()> make,
                      std::function<void(TarvikModel&, Sources::Watching)> made);
  // Hands held items past their time on, at most once per 86,400 s (always at the first call).
  void expireHeldIfDue();
  void showDownloadFinding(const rimvale::ItemPath& path) override;
  bool rulesLookOld() const override;

  // --- Access and live use (tarvik_model_access.cc) ---

  void readAccess(std::function<void()> done = {}) override;
  void refreshChecks(std::function<void()> done = {}) override;
  // Loads the use log and starts the live-use loop (a sample every 10 s), once.
  void startLiveUse();
  void refreshLiveUse(bool keys, std::function<void()> done = {}) override;
  // Rebuilds `accessBoard` with the current `live`, once an access read was published.
  void rebuildAccessBoard();
  // The reaction to a change of `readGrants`: no grant stays on screen, and access is read anew.
  void applyReadGrants();
  void stopReadingGrants() override;
  // The application's own bundle identifiers, the debug build's included.
  std::set<std::string> ownBundleIDs() const;

  // --- Startup looks (model_startup.cc) ---

  void lookAtStartup(std::function<void()> done = {}) override;
  // Starts a look when the last one ended more than 600 s ago and none runs.
  void refreshIfStale();
  // Starts the watch of the launch folders once; every batch it hears starts a look, or, while
  // a hold job runs, one look after the last queued job.
  void startStartupWatch();
  void stopIgnoring(const std::string& key) override;
  // Keeps the notices of `found`, logs each change and gives the notifications to post.
  std::vector<Notice> noteStartupChanges(const std::vector<StartupChange>& found,
                                         const StartupList& list);
  void refreshStartupRows() override;
  void setFilter(StartupList::Filter value) override;
  void showStartupItem(const std::string& id) override;
  void showNeedALook() override;
  std::optional<StartupEntry> selectedStartupEntry() const override;
  void revealItem(const StartupItem& item) override;
  void reveal(const rimvale::ItemPath& file) override;

  // --- Trust and pinned files (model_trust.cc) ---

  void askTrustSingle(const StartupEntry& entry) override;
  void askTrust(const StartupEntry& entry) override;
  void askTrustAgain(const StartupEntry& entry) override;
  void answerTrust(TrustAsk ask) override;
  void stopTrusting(const std::string& id) override;
  void confirmStopTrustingAll() override;
  void revealTrusted(const TrustedItem& item) override;
  void ignoreFinding(const std::string& key, const std::string& title) override;
  // Reads trusted.json once; a missing key or a failed read leaves it to be read at the next
  // look.
  void loadTrust();
  // Seals and writes the list; false until the stored list was read, and when there is no key
  // or the write failed.
  bool saveTrust();
  // The list's key, kept after the first read that gave one.
  std::optional<TrustKey> trustedListKey();
  TrustKeyPlace trustKeyPlace() override;
  void rebuildStartupList();
  // Matches the pin watch to the folders of the pinned files, once the watchers run.
  void updatePinWatch();
  // The notifications of pin changes not noticed before in this process; logs them.
  std::vector<Notice> pinChangeNotices(const std::vector<StartupEntry>& entries);

  // --- Scan runs and the last scan (model_scan.cc) ---

  void startScan(const ScanPlan& plan, bool scheduled) override;
  // Takes one progress report, publishing it at most every 0.2 s per area and stage.
  void publishProgress(const ScanProgress& progress);
  void publishParkedProgress();
  std::optional<FileFinding> selectedFinding() const override;
  void reviewFindings(std::optional<std::size_t> area) override;
  void closeScanReport() override;
  bool heldFromFindings() const override;
  void offer(const rimvale::ItemPath& path) override;
  // Whether `path` can be offered for scanning: false, with `message` saying why, for a link or
  // a path the Mac does not have.
  bool mayOffer(const rimvale::ItemPath& path);
  void pickFoldersAndScan() override;
  void restoreLastScan();
  void saveLastScan();

  // --- Downloads watch (model_downloads.cc) ---

  // Queues what the paths heard in Downloads and on the Desktop deserve a check of, and starts
  // the checks when none run: settle rounds of `settle` seconds, each settled file read once per
  // state, one at a time.
  void heardDownloads(const std::vector<rimvale::ItemPath>& paths);
  void pruneDownloadFindings() override;
  // Opens a download finding on the scan screen.
  void reviewDownload(const FileFinding& finding);

  // --- Hold and put back (model_hold.cc) ---

  // One hold job's work off the loop's thread: given the store as the job started, it gives
  // the completion to run on the loop's thread.
  using HoldWork = std::function<std::function<void()>(const HoldingStore& store)>;

  void holdTickedFindings() override;
  void holdStartupEntry(const StartupEntry& entry) override;
  void undoLastHold() override;
  void putBackHeld(const HeldItem& item) override;
  void putBackHeldBeside(const HeldItem& item) override;
  void showHeld(const HeldItem& item) override;
  rimvale::ItemPath heldItemFolder(const HeldItem& item) override;
  void showHeldEntry(const rimvale::ItemPath& entry) override;
  void confirmDeleteForGood(const std::vector<HeldItem>& items) override;
  void expireHeldItems() override;
  void refreshHelperState() override;
  void turnOnHelper() override;
  void openLoginItems() override;
  // Queues a job: `body` runs on a worker with the store as the job started, `then` on the
  // loop's thread with its result. Jobs run one at a time; a result within 50 ms is handed back
  // before this returns, a later one through the loop.
  template <class T>
  void enqueueHoldJob(std::function<T(const HoldingStore&)> body,
                      std::function<void(const T&)> then) {
    enqueueHoldWork([body = std::move(body), then = std::move(then)](const HoldingStore& store) {
      return std::function<void()>([then, result = body(store)] { then(result); });
    });
  }
  // `askHelper`: the helper's state is read first, on the job's worker, and taken on the loop's
  // thread before the job's completion.
  void enqueueHoldWork(HoldWork work, bool askHelper = true);

  // --- Small commands (tarvik_model.cc) ---

  void openCheckPane(SystemCheck::Kind kind) override;
  void openPrivacyPane(AccessKind kind) override;

  const ModelFolders& folders() const { return folders_; }

  // --- The model's own bookkeeping, by what it serves ---

  // Start.
  bool began = false;
  // Startup looks and trust.
  bool trustLoaded = false;
  std::optional<TrustKey> trustKeyKept;
  std::set<std::string> notifiedChanges;
  Sources::Watching pinWatch;
  std::set<rimvale::ItemPath> pinWatched;
  // Counts the changes of `pinWatched`: a pin watch made for an earlier set is stopped.
  std::uint64_t pinWatchRound = 0;
  std::set<std::string> ignoredLeft;
  std::optional<StartupSnapshot> snapshot;
  Sources::Watching startupWatch;
  bool startupWatchComing = false;  // being made off the main thread
  bool lookAgain = false;
  // The startup look in flight, with whoever waits for it to end.
  std::optional<Waiters<bool>> loading;
  std::optional<std::string> pendingSelection;
  // Stopping trust changed the list but its save failed: the next look saves it again.
  bool trustUnsaved = false;
  // trusted.json was set aside, or items of it were, and its bytes are not yet kept beside it.
  std::optional<std::string> setAsideBytes;
  // The startup watch fired while a hold job moved files: one look runs once the queue is
  // empty, so a group caught half moved (a property list back, its program not yet) is never
  // read as a change.
  bool lookAfterHolding = false;

  // Scans and the rule check.
  double shownAt = 0;
  std::optional<ScanProgress> waitingProgress;
  std::vector<FileFinding> scanFindings;
  bool scheduledRunning = false;
  // The rule check in flight, with whoever shares its answer.
  std::optional<Waiters<RuleCheck>> ruleFetch;
  std::optional<base::Date> ruleAskedAt;
  // The one timer that publishes the parked progress report.
  std::unique_ptr<LoopTimer> parkedTimer;

  // The downloads watch.
  Sources::Watching downloadWatch;
  bool downloadWatchComing = false;  // being made off the main thread
  WatchQueue waiting;
  bool checkingDownloads = false;
  double settle = 1.0;  // seconds
  ReadStamps downloadsRead{kReadStampLimit};
  // The sleep of the downloads check's settle round.
  std::unique_ptr<LoopTimer> settleTimer;

  // Holding.
  std::map<std::string, std::set<rimvale::ItemPath>> lastHoldRows;
  std::shared_ptr<const HoldingStore> holding;
  std::vector<std::function<void()>> holdQueue;
  std::optional<base::Date> expiredAt;
  // The held items a queued or running deletion job will delete; a second deletion of them is
  // never queued.
  std::set<base::UUID> deletingHeld;
  // The held items whose last put back found their held copy changed, by id text.
  std::set<std::string> damagedHeld;

  // Access and live use.
  // The next turn of the live-use loop.
  std::unique_ptr<LoopTimer> liveTask;
  std::optional<GrantRead> accessRead;
  std::optional<AccessFacts> accessFacts;

 private:
  // A path of a settle round with what it was at the round's start.
  struct SettleCandidate {
    rimvale::ItemPath path;
    rimvale::Node node;
  };

  // What a scan's completion needs of its start.
  struct ScanRun {
    ScanPlan plan;
    std::vector<ScanArea> areas;
    bool scheduled;
  };

  void loadSettings();
  void finishRuleCheck(const RuleCheck& answer);
  void liveTurn();
  void finishScan(const ScanRun& run, const ScanReport& returned);
  // A row of a hold: its id in its list, its name and the paths its hold moved.
  struct HeldRow {
    std::string id;
    std::string title;
    std::vector<rimvale::ItemPath> paths;
  };
  const HoldingStore& holdingStore();
  void runHoldJob(const HoldWork& work, bool askHelper);
  // The helper's state as read at one time, and the store that asks the helper while it is on.
  struct HelperRead {
    HelperState state;
    std::optional<std::string> blockedBy;
    std::shared_ptr<const HoldingStore> store;
  };
  // Reads the helper's state when called, on any thread; it owns what it uses.
  std::function<HelperRead()> helperReading() const;
  // Publishes `read` and takes its store (loop's thread).
  void takeHelperRead(HelperRead read);
  void startNextHoldJob();
  void heldFindings(const HoldResult& result);
  void finishHold(const HoldResult& result);
  // On a Mac whose disk the last look found read-only nothing can be held: says so in the
  // message and answers true, before anything is tried.
  bool macCannotHold();
  void noteHeldRows(const std::vector<HeldRow>& rows);
  std::string putBackMessage(const HoldResult::Skipped& skipped,
                             const std::vector<HeldItem>& asked);
  // Lists the holding folder again into `held`, `heldIssues` and `heldStrays`, as a hold job
  // on a worker (the Mac may not answer); with `thenExpire`, then hands on the items past
  // their time.
  void listHeld(bool thenExpire = false);
  // What a job that listed Held as `survey` hands back to the main thread.
  static std::function<void()> heldListed(std::weak_ptr<TarvikModel> weak, HeldSurvey survey,
                                          bool thenExpire);
  // Puts the listing `survey` there.
  void setHeldListing(HeldSurvey survey);
  // Hands on the listed held items past their time (none while the settings are damaged or
  // keep them).
  void expireListedHeld();
  // `asked` are the items the put back was asked for, whose skips it names in `message`.
  void afterPutBack(const HoldResult& result, const std::vector<HeldItem>& asked = {});
  void deleteHeld(std::vector<HeldItem> items);
  void updateFindingRows(const std::vector<FileFinding>& findings);
  void settleDownloads(RetryCounts retries, std::function<void()> done);
  void checkSettled(std::vector<SettleCandidate> candidates, std::size_t index, RetryCounts retries,
                    RetryCounts next, std::function<void()> done);
  void checkDownload(const rimvale::ItemPath& path, std::function<void()> done);
  void downloadChecked(const rimvale::ItemPath& path, const ScanReport& report);
  void publishLook(LookResult result);
  void mergeMovedPins(const LookResult& result);
  void endLook(const std::function<void()>& done);
  void trustPins(std::vector<TrustedItem> pins);
  // Saves a trust change that is kept even when the save fails; says so when it does.
  void saveChangedTrust();
  void stopTrustingAll(std::int64_t count);
  // Offers in the settings window to bring the trusted items `old` back.
  void offerRestore(std::string text, std::vector<TrustedItem> old);
  void restoreTrusted(std::vector<TrustedItem> old);

  ModelFolders folders_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_TARVIK_MODEL_H_
