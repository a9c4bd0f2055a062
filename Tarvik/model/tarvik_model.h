#ifndef TARVIK_TARVIK_MODEL_TARVIK_MODEL_H_
#define TARVIK_TARVIK_MODEL_TARVIK_MODEL_H_

// The application's one model: every piece of state the screens show, and the work behind it.
// It lives on the loop's thread and takes no lock; long work goes to its workers and comes back
// through the loop. It reaches the Mac only through its `Sources` and `SystemCalls`, and its
// own files only through its data folders. Whatever outlives a call (timers, watches, worker
// results) holds the model weakly and does nothing once it is gone.
//
// Published fields notify their observers on every set; the others are plain. Fields are
// grouped by what they serve, numbered in that order; each group's behaviour lives in the
// source file named after it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CrandleKit/lists/list_selection.h"
#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/logic/counted_confirm.h"
#include "CrandleUI/logic/undo_line.h"
#include "Tarvik/model/data_folder.h"
#include "Tarvik/model/download_finding.h"
#include "Tarvik/model/download_settling.h"
#include "Tarvik/model/hold_motion.h"
#include "Tarvik/model/main_loop.h"
#include "Tarvik/model/model_folders.h"
#include "Tarvik/model/published.h"
#include "Tarvik/model/rule_check.h"
#include "Tarvik/model/scan_phase.h"
#include "Tarvik/model/sources.h"
#include "Tarvik/model/startup_notice.h"
#include "Tarvik/model/startup_notices.h"
#include "Tarvik/model/system_calls.h"
#include "Tarvik/model/trust_ask.h"
#include "Tarvik/model/waiters.h"
#include "TarvikCore/access/access_board.h"
#include "TarvikCore/access/access_kind.h"
#include "TarvikCore/access/use_log.h"
#include "TarvikCore/app/area.h"
#include "TarvikCore/app/tarvik_settings.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/holding/hold_result.h"
#include "TarvikCore/holding/holding_store.h"
#include "TarvikCore/log/log_entry.h"
#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/scan/scan_area.h"
#include "TarvikCore/scan/scan_plan.h"
#include "TarvikCore/startup/startup_change.h"
#include "TarvikCore/startup/startup_snapshot.h"
#include "TarvikCore/trust/trust_list.h"
#include "TarvikCore/verdicts/startup_list.h"
#include "TarvikCore/watch/watch_queue.h"
#include "TarvikCore/watch/watch_target.h"

namespace tarvik {

struct LookResult;

class TarvikModel final : public std::enable_shared_from_this<TarvikModel> {
  struct Made {};

 public:
  using Context = std::shared_ptr<const crandle::ui::AppContext>;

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

  // Stores `settings` and runs the settings reaction with the record it replaced.
  void setSettings(TarvikSettings settings);
  // The reaction to a change of `settings`, given the record before it: nothing when equal;
  // otherwise the file is saved, a change of `keepHeld` clears `settingsDamaged`, a change of
  // `watchDownloads` starts or stops the downloads watch (starting only after the start),
  // `readGrants` reads access anew, and `ruleUpdates` turned on after the start checks the feed.
  void settingsChanged(const TarvikSettings& old);
  // Writes settings.json; a failure leaves the file and is logged.
  void saveSettings();

  // --- Activity log and use log (tarvik_model_log.cc) ---

  // Adds one line at the front of `log`, dated `Sources.now`, trims it to 1,000 and writes
  // log.json; a failed write keeps the line in memory.
  void appendLog(LogEntry::Kind kind, std::string title, std::int64_t count);
  // Fills `log` from log.json (the delegate calls it once, at launch).
  void loadLog();
  // Fills `useLog` from use-log.json (once, when the live-use watch starts).
  void loadUseLog();
  // Merges one live-use sample taken `at` into `useLog`; writes use-log.json when it changed.
  void mergeLiveUse(const LiveUse& sample, base::Date at);
  // Logs (under `category`, as an error) that the entry `entry` of the stored record `store`
  // was set aside as its path leaves the Mac.
  void logSetAside(std::string_view category, std::string_view store, std::string_view entry);

  // --- Notifications (tarvik_model_notices.cc) ---

  // Re-reads the permission into `notify` and `notifyFailed`; `done` runs afterwards.
  void refreshNotifyState(std::function<void()> done = {});
  // Whether the screens show that notifications are off.
  bool notificationsOff() const;
  // Posts one to three startup notices one by one, four or more as one summary.
  void postStartupNotices(const std::vector<Notice>& notices);

  // --- Start, rule checks and scheduled rounds (tarvik_model_rounds.cc) ---

  // Starts the watchers once: the notification watch, the rule pack in use and a due rule
  // check, the startup, downloads and pin watches, and the live-use loop.
  void beginWatching();
  // Starts a rule check when `ruleUpdates` is on, none is in flight and this process has not
  // asked the feed for 86,400 s.
  void checkRulesIfDue();
  // Joins the rule check in flight, or starts one; `done` gets its answer.
  void startRuleCheck(std::function<void(const RuleCheck&)> done = {});
  // One round of background work: held items past their time, a due rule check, and the
  // scheduled scan with its reasons to wait.
  void scheduledRound();
  // Makes the downloads watch match `watchDownloads`: started when on and none runs, stopped
  // when off.
  void applyDownloadsWatch();
  // Hands held items past their time on, at most once per 86,400 s (always at the first call).
  void expireHeldIfDue();
  // A click on a "download|" notice: that download's finding for review, else the file offered.
  void showDownloadFinding(const rimvale::ItemPath& path);
  // Whether the installed pack looks old (the settings window and the status screen say so).
  bool rulesLookOld() const;

  // --- Access and live use (tarvik_model_access.cc) ---

  // Reads access off the loop and publishes it; a read during which `readGrants` changed is
  // dropped and read again. `done` runs once it is published.
  void readAccess(std::function<void()> done = {});
  // Reads the Mac checks into `checks`.
  void refreshChecks(std::function<void()> done = {});
  // Loads the use log and starts the live-use loop (a sample every 10 s), once.
  void startLiveUse();
  // Takes one live-use sample (key readers only when `keys`) and feeds the use log.
  void refreshLiveUse(bool keys, std::function<void()> done = {});
  // Rebuilds `accessBoard` with the current `live`, once an access read was published.
  void rebuildAccessBoard();
  // The reaction to a change of `readGrants`: no grant stays on screen, and access is read anew.
  void applyReadGrants();
  // Turns reading the grant databases off (from the Full Disk Access prompt).
  void stopReadingGrants();
  // The application's own bundle identifiers, the debug build's included.
  std::set<std::string> ownBundleIDs() const;

  // --- Startup looks (model_startup.cc) ---

  // Runs one look: reads the items on a worker, then publishes the list, the change notices
  // and the snapshot. While a look runs, a call waits for it and asks for one more look after
  // it. `done` runs once the look it ran, or the running look it waited for, has ended.
  void lookAtStartup(std::function<void()> done = {});
  // Starts a look when the last one ended more than 600 s ago and none runs.
  void refreshIfStale();
  // Starts the watch of the launch folders once; every batch it hears starts a look, or, while
  // a hold job runs, one look after the last queued job.
  void startStartupWatch();
  // Stops ignoring the item of `key`, then starts a look.
  void stopIgnoring(const std::string& key);
  // Keeps the notices of `found`, logs each change and gives the notifications to post.
  std::vector<Notice> noteStartupChanges(const std::vector<StartupChange>& found,
                                         const StartupList& list);
  // Recomputes `rows` from `startup` and `filter`, and selects `pendingSelection` once listed.
  void refreshStartupRows();
  void setFilter(StartupList::Filter value);
  // Shows the startup area on the item of `id`, now or after the next look that lists it.
  void showStartupItem(const std::string& id);
  // Shows the items that need a look, the first of them selected.
  void showNeedALook();
  std::optional<StartupEntry> selectedStartupEntry() const;
  // Shows the item's program when it exists, else its own file, in the file manager.
  void revealItem(const StartupItem& item);
  // Shows `file` in the file manager; where nothing takes it, the message says so with its
  // path.
  void reveal(const rimvale::ItemPath& file);

  // --- Trust and pinned files (model_trust.cc) ---

  void askTrustSingle(const StartupEntry& entry);
  // Asks to trust the entry with the other untrusted entries that run the same program.
  void askTrust(const StartupEntry& entry);
  // Asks to trust the new version of a changed file, with the other entries it changed for.
  void askTrustAgain(const StartupEntry& entry);
  // Takes its own copy: the ask is usually `trustAsk` itself, which it clears first.
  void answerTrust(TrustAsk ask);
  void stopTrusting(const std::string& id);
  void confirmStopTrustingAll();
  void revealTrusted(const TrustedItem& item);
  // Ignores the findings with ignore key `key` from now on; those of the finished report leave
  // it, its rows and `ticked`, which holds only listed findings.
  void ignoreFinding(const std::string& key, const std::string& title);
  // Reads trusted.json once; a missing key or a failed read leaves it to be read at the next
  // look.
  void loadTrust();
  // Seals and writes the list; false until the stored list was read, and when there is no key
  // or the write failed.
  bool saveTrust();
  // The list's key, kept after the first read that gave one.
  std::optional<TrustKey> trustedListKey();
  // Where the list's key is kept, asking for the key first when it was not had yet.
  TrustKeyPlace trustKeyPlace();
  void rebuildStartupList();
  // Matches the pin watch to the folders of the pinned files, once the watchers run.
  void updatePinWatch();
  // The notifications of pin changes not noticed before in this process; logs them.
  std::vector<Notice> pinChangeNotices(const std::vector<StartupEntry>& entries);

  // --- Scan runs and the last scan (model_scan.cc) ---

  void startScan(const ScanPlan& plan, bool scheduled);
  // Takes one progress report, publishing it at most every 0.2 s per area and stage.
  void publishProgress(const ScanProgress& progress);
  void publishParkedProgress();
  std::optional<FileFinding> selectedFinding() const;
  void reviewFindings(std::optional<std::size_t> area);
  void closeScanReport();
  bool heldFromFindings() const;
  // Offers `path` for scanning and brings the scan area forward; a path the Mac does not have,
  // or a link, is not offered, and `message` says which.
  void offer(const rimvale::ItemPath& path);
  // Whether `path` can be offered for scanning: false, with `message` saying why, for a link or
  // a path the Mac does not have.
  bool mayOffer(const rimvale::ItemPath& path);
  // Asks for folders with the open panel and scans them.
  void pickFoldersAndScan();
  void restoreLastScan();
  void saveLastScan();

  // --- Downloads watch (model_downloads.cc) ---

  // Queues what the paths heard in Downloads and on the Desktop deserve a check of, and starts
  // the checks when none run: settle rounds of `settle` seconds, each settled file read once per
  // state, one at a time.
  void heardDownloads(const std::vector<rimvale::ItemPath>& paths);
  // Drops the download findings that are ignored now, whose file is gone or changed size.
  void pruneDownloadFindings();
  // Opens a download finding on the scan screen.
  void reviewDownload(const FileFinding& finding);

  // --- Hold and put back (model_hold.cc) ---

  // One hold job's work off the loop's thread: given the store as the job started, it gives
  // the completion to run on the loop's thread.
  using HoldWork = std::function<std::function<void()>(const HoldingStore& store)>;

  // Holds the ticked findings of the finished scan, unless a hold job is queued.
  void holdTickedFindings();
  // Holds the files of one startup entry, unless a hold job is queued.
  void holdStartupEntry(const StartupEntry& entry);
  // Puts back everything the last hold moved.
  void undoLastHold();
  // Puts back the item and every held item of its group.
  void putBackHeld(const HeldItem& item);
  // Puts the one held file back beside its taken place under a free name.
  void putBackHeldBeside(const HeldItem& item);
  // Shows a held item's own folder in the holding folder, or an entry of it, in the file
  // manager.
  void showHeld(const HeldItem& item);
  // The held item's own folder in the holding folder.
  rimvale::ItemPath heldItemFolder(const HeldItem& item);
  void showHeldEntry(const rimvale::ItemPath& entry);
  // Asks before deleting the items for good.
  void confirmDeleteForGood(const std::vector<HeldItem>& items);
  // Reloads `held` and deletes the items held 30 days or more, unless held items are kept or
  // the settings file was damaged. Items whose deletion is already queued or running are left
  // to that job, so showing the Held area again soon queues no second deletion.
  void expireHeldItems();
  // Reads the helper's state and takes a store that asks the helper while it is on. A failure to
  // turn it on is dropped once the state changed, or once the helper is on.
  void refreshHelperState();
  // Runs the helper's setup on a worker, which waits while the administrator's password is
  // asked for; then reads the state and shows the setup's failure, if any, until the state
  // changes. A second call while one runs does nothing.
  void turnOnHelper();
  // Opens the desktop's settings of what starts at login; where it has none, the message says
  // so.
  void openLoginItems();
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
  void enqueueHoldWork(HoldWork work);

  // --- Small commands (tarvik_model.cc) ---

  // Opens the settings pane where the Mac check `kind` is changed.
  void openCheckPane(SystemCheck::Kind kind);
  // Opens the privacy pane of `kind`.
  void openPrivacyPane(AccessKind kind);

  MainLoop& loop() const { return loop_; }
  Workers& workers() const { return workers_; }
  const ModelFolders& folders() const { return folders_; }

  // --- State, numbered ---

  const Context context;                                                      // 1
  SystemCalls system;                                                         // 2
  Sources sources;                                                            // 3
  Published<Area> area{Area::status};                                         // 4
  Published<TarvikSettings> settings;                                         // 5
  bool began = false;                                                         // 6
  Published<std::optional<StartupList>> startup;                              // 7
  Published<StartupList::Filter> filter{StartupList::Filter::all};            // 8
  Published<crandle::ListSelection<std::string>> rows;                        // 9
  Published<std::optional<base::Date>> checkedAt;                             // 10
  Published<std::vector<StartupNotice>> changes;                              // 11
  Published<TrustList> trusted;                                               // 12
  Published<bool> trustSetAside{false};                                       // 13
  Published<std::optional<TrustAsk>> trustAsk;                                // 14
  bool trustLoaded = false;                                                   // 15
  std::optional<TrustKey> trustKeyKept;                                       // 16
  Published<bool> trustUnavailable{false};                                    // 17
  std::set<std::string> notifiedChanges;                                      // 18
  Sources::Watching pinWatch;                                                 // 19
  std::set<rimvale::ItemPath> pinWatched;                                     // 20
  std::set<std::string> ignoredLeft;                                          // 21
  std::optional<StartupSnapshot> snapshot;                                    // 22
  Sources::Watching startupWatch;                                             // 23
  bool lookAgain = false;                                                     // 24
  Published<ScanPhase> scanPhase;                                             // 25
  Published<std::vector<ScanArea>> scanAreas;                                 // 26
  double shownAt = 0;                                                         // 27
  std::optional<ScanProgress> waitingProgress;                                // 28
  Published<crandle::ListSelection<std::string>> findingRows;                 // 29
  Published<ScanPlan> lastPlan{ScanPlan::quick()};                            // 30
  Published<std::optional<RulePack>> rules;                                   // 31
  Published<std::optional<RuleCheck>> ruleCheck;                              // 32
  std::shared_ptr<ScanStop> scanStop;                                         // 33
  Published<std::set<std::string>> ticked;                                    // 34
  Published<std::vector<HeldItem>> held;                                      // 35
  Published<std::vector<LogEntry>> log;                                       // 36
  Published<std::optional<HoldResult>> lastHold;                              // 37
  const std::shared_ptr<HoldMotion> motion = std::make_shared<HoldMotion>();  // 38
  std::map<std::string, std::set<rimvale::ItemPath>> lastHoldRows;            // 39
  std::vector<FileFinding> scanFindings;                                      // 40
  Published<std::optional<crandle::ui::UndoNote>> undo;                       // 41
  Published<std::optional<crandle::ui::CountedConfirm>> confirming;           // 42
  std::shared_ptr<const HoldingStore> holding;                                // 43
  Published<HelperState> helperStatus{HelperState::off};                      // 44
  Published<std::optional<std::string>> helperError;                          // 45
  Published<std::optional<FirstRun::Notify>> notify;                          // 46
  Published<bool> notifyFailed{false};                                        // 47
  // The startup look in flight, with whoever waits for it to end.
  std::optional<Waiters<bool>> loading;                                   // 48
  Published<bool> looking{false};                                         // 49
  Published<std::optional<LastScan>> lastScan;                            // 50
  bool scheduledRunning = false;                                          // 51
  Published<std::optional<Schedule::Why>> scheduleWait;                   // 52
  Published<std::vector<DownloadFinding>> downloadFindings;               // 53
  Published<std::set<WatchFolder>> refusedFolders;                        // 54
  Sources::Watching downloadWatch;                                        // 55
  WatchQueue waiting;                                                     // 56
  bool checkingDownloads = false;                                         // 57
  double settle = 1.0;                                                    // 58 (seconds)
  ReadStamps downloadsRead{kReadStampLimit};                              // 59
  Published<bool> reviewing{false};                                       // 60
  Published<std::optional<rimvale::ItemPath>> offered;                    // 61
  Published<bool> holdingBusy{false};                                     // 62
  std::vector<std::function<void()>> holdQueue;                           // 63
  Published<std::optional<crandle::ui::CountedConfirm>> settingsConfirm;  // 64
  Published<std::optional<crandle::ui::UndoNote>> settingsUndo;           // 65
  std::optional<base::Date> expiredAt;                                    // 66
  Published<std::optional<std::string>> message;                          // 67
  Published<std::vector<SystemCheck>> checks;                             // 68
  Published<std::optional<AccessList>> access;                            // 69
  Published<std::optional<AccessBoard>> accessBoard;                      // 70
  base::Date accessAt;                                                    // 71
  Published<AccessKind> accessKind{AccessKind::camera};                   // 72
  Published<LiveUse> live{LiveUse::none};                                 // 73
  Published<UseLog> useLog;                                               // 74
  Published<std::optional<bool>> managed;                                 // 75
  Published<bool> askingFullDiskAccess{false};                            // 76
  // The next turn of the live-use loop.
  std::unique_ptr<LoopTimer> liveTask;     // 77
  std::optional<GrantRead> accessRead;     // 78
  std::optional<AccessFacts> accessFacts;  // 79
  // The rule check in flight, with whoever shares its answer.
  std::optional<Waiters<RuleCheck>> ruleFetch;  // 80
  std::optional<base::Date> ruleAskedAt;        // 81
  std::optional<std::string> pendingSelection;  // 82

  // settings.json was there but could not be read or decoded, so the defaults stand in: held
  // items must not expire on a `keepHeld` that was lost. Cleared when the user sets `keepHeld`.
  Published<bool> settingsDamaged{false};

  // The helper's setup runs on a worker: it waits for the administrator's password.
  Published<bool> helperTurningOn{false};
  // The folder that keeps the helper from serving this Mac folder (SystemCalls::helperBlockedBy),
  // read with the helper's state.
  Published<std::optional<std::string>> helperBlockedBy;

  // The held items a queued or running deletion job will delete; a second deletion of them is
  // never queued.
  std::set<base::UUID> deletingHeld;

  // What stands in the way of putting each held item back, by id text, and the entries of the
  // holding folder that are no held item; both follow `held`.
  Published<std::map<std::string, HeldIssue>> heldIssues;
  Published<std::vector<HeldSurvey::Stray>> heldStrays;
  // The held items whose last put back found their held copy changed, by id text.
  std::set<std::string> damagedHeld;

  // The startup watch fired while a hold job moved files: one look runs once the queue is
  // empty, so a group caught half moved (a property list back, its program not yet) is never
  // read as a change.
  bool lookAfterHolding = false;

  // Stopping trust changed the list but its save failed: the next look saves it again.
  bool trustUnsaved = false;
  // trusted.json was set aside, or items of it were, and its bytes are not yet kept beside it.
  std::optional<std::string> setAsideBytes;
  // The one timer that publishes the parked progress report.
  std::unique_ptr<LoopTimer> parkedTimer;
  // The sleep of the downloads check's settle round.
  std::unique_ptr<LoopTimer> settleTimer;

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
  void runHoldJob(const HoldWork& work);
  void startNextHoldJob();
  void heldFindings(const HoldResult& result);
  void finishHold(const HoldResult& result);
  // On a Mac whose disk is read-only nothing can be held: says so in the message and answers
  // true, before anything is tried.
  bool macCannotHold();
  void noteHeldRows(const std::vector<HeldRow>& rows);
  std::string putBackMessage(const HoldResult::Skipped& skipped,
                             const std::vector<HeldItem>& asked);
  // Lists the holding folder again into `held`, `heldIssues` and `heldStrays`.
  void listHeld();
  // `asked` are the items the put back was asked for, whose skips it names in `message`.
  void afterPutBack(const HoldResult& result, const std::vector<HeldItem>& asked = {});
  void deleteHeld(std::vector<HeldItem> items);
  void updateFindingRows(const std::vector<FileFinding>& findings);
  void settleDownloads(RetryCounts retries, std::function<void()> done);
  void checkSettled(std::vector<SettleCandidate> candidates, std::size_t index, RetryCounts retries,
                    RetryCounts next, std::function<void()> done);
  void checkDownload(const rimvale::ItemPath& path, std::function<void()> done);
  void downloadChecked(const rimvale::ItemPath& path, const ScanReport& report);
  void publishLook(const LookResult& result);
  void mergeMovedPins(const LookResult& result);
  void endLook(const std::function<void()>& done);
  void trustPins(std::vector<TrustedItem> pins);
  // Saves a trust change that is kept even when the save fails; says so when it does.
  void saveChangedTrust();
  void stopTrustingAll(std::int64_t count);
  // Offers in the settings window to bring the trusted items `old` back.
  void offerRestore(std::string text, std::vector<TrustedItem> old);
  void restoreTrusted(std::vector<TrustedItem> old);

  MainLoop& loop_;
  Workers& workers_;
  ModelFolders folders_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_TARVIK_MODEL_H_
