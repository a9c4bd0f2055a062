#ifndef TARVIK_TARVIKCORE_TEXT_WORDS_H_
#define TARVIK_TARVIKCORE_TEXT_WORDS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/bundles/signature_facts.h"
#include "TarvikCore/access/access_board.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/access/access_kind.h"
#include "TarvikCore/app/area.h"
#include "TarvikCore/app/first_run.h"
#include "TarvikCore/app/folder_trouble.h"
#include "TarvikCore/checks/system_check.h"
#include "TarvikCore/helper/helper_state.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/holding/held_survey.h"
#include "TarvikCore/holding/hold_skip.h"
#include "TarvikCore/log/log_entry.h"
#include "TarvikCore/reasons/level.h"
#include "TarvikCore/reasons/reason.h"
#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/scan/rule_pack.h"
#include "TarvikCore/scan/scan_area.h"
#include "TarvikCore/scan/scan_plan.h"
#include "TarvikCore/scan/scan_report.h"
#include "TarvikCore/scan/schedule.h"
#include "TarvikCore/startup/owner.h"
#include "TarvikCore/startup/startup_change.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/unopened_place.h"
#include "TarvikCore/trust/trust_key_place.h"
#include "TarvikCore/verdicts/startup_list.h"
#include "TarvikCore/watch/watch_target.h"

namespace tarvik {

// Every text the application shows, each by key with its English default (word_table.h),
// looked up in the process's catalog (TextCatalog::shared()). A fixed text is looked up once, at
// its first read from any thread, and kept; a text with arguments or a choice is looked up at
// every call. Counts are written in plain digits. Text arguments (names, paths, evidence, days)
// go in as plain text: never read as a format, so an argument that holds "%@" shows "%@".
// Screens show these texts as plain text, never as markup.
class Words final {
 public:
  Words() = delete;

  // ---- Areas, empty states and levels ----------------------------------------------------

  static std::string area(Area area);
  static std::string emptyTitle(Area area);
  static std::string emptyLine(Area area);
  static std::string level(Level level);
  static std::string levelHelp(Level level);
  // The help of `yours` for a trusted item that pinned no file.
  static std::string yoursUnwatchedHelp();
  // The place a scan looks in; a folder area is named by its first folder's last component and
  // lined by that folder's path, both untranslated ("" without folders).
  static std::string areaName(const ScanArea& area);
  static std::string areaLine(const ScanArea& area);

  // ---- Reasons ---------------------------------------------------------------------------

  // The plain sentence of a kind.
  static std::string reason(Reason::Kind kind);
  // The sentence with the reason's evidence where its kind has one, else the plain sentence.
  // Days are written in the current locale and time zone; a moment that is not finite or lies
  // beyond ±1e11 s gives the plain sentence.
  static std::string reason(const Reason& reason);
  // The second sentence of seven kinds; nothing for the others.
  static std::optional<std::string> reasonNote(Reason::Kind kind);
  static std::string readAll(std::int64_t lines);
  static std::string firstSeenUnchanged(std::string_view day);
  static std::string lineEvidence(std::string_view fileName, std::int64_t line);
  static const std::string& groupTrouble();
  static const std::string& groupGoodToKnow();
  static const std::string& groupOrdinary();
  static const std::string& groupCantTell();

  // ---- Startup list ----------------------------------------------------------------------

  static const std::string& reading();
  // Why a look changed nothing: the Mac's folder or disk could not be read.
  static const std::string& macUnreadable();
  static const std::string& noneMatch();
  static const std::string& loginItemsElsewhere();
  static const std::string& openLoginItems();
  static const std::string& thisWeek();
  static const std::string& thisMonth();
  static const std::string& earlier();
  static const std::string& theRules();
  static const std::string& theFacts();
  static const std::string& doesNotKnowTitle();
  static const std::string& doesNotKnowLine();
  static const std::string& runs();
  static const std::string& settingsFile();
  static const std::string& added();
  static const std::string& firstSeen();
  static const std::string& installedBy();
  static const std::string& downloadedLabel();
  static const std::string& signatureLabel();
  static const std::string& originLabel();
  static const std::string& showInFinder();
  static const std::string& pickOne();
  // The count of startup items; while places could not be opened (`partial`), of those in
  // what Tarvik could open.
  static std::string startupCount(std::int64_t count, bool partial = false);
  // The one line about the places a look could not open: how many, the first as a Mac path with
  // its control characters escaped (with why, for a link or a place of the wrong kind), and the
  // remedy when the Mac refused one. Empty for none.
  static std::string unopenedLine(const std::vector<UnopenedPlace>& places);
  // One place as the line names it: its Mac path on one line, with why for what is no refusal.
  static std::string unopenedPlace(const UnopenedPlace& place);
  // The signer and owner texts in one line, never with two full stops in a row.
  static std::string rowLine(const StartupItem& item);
  static std::string filter(StartupList::Filter filter, std::int64_t count);
  static std::string installedByValue(std::string_view package,
                                      const std::optional<std::string>& day);
  // Without an app, the day text itself (or ""), untranslated.
  static std::string downloadedValue(const std::optional<std::string>& app,
                                     const std::optional<std::string>& day);

  // ---- Scans, rounds, rules and the helper ---------------------------------------------

  static const std::string& quickScan();
  static const std::string& quickLine();
  static const std::string& fullScan();
  static const std::string& fullLine();
  static const std::string& pickFolders();
  static const std::string& pickLine();
  static const std::string& pickedOutside();
  // A scan link that names nothing on the Mac, or a link.
  static std::string offeredMissing(std::string_view path);
  static std::string offeredLink(std::string_view path);
  static const std::string& check();
  static const std::string& scanAgain();
  static const std::string& newScan();
  static const std::string& staysOnMac();
  static const std::string& walking();
  static const std::string& onBattery();
  static const std::string& nothingFound();
  // `nothingFound` when every place was read in full; else that nothing was found in what
  // could be read, with the number of places that were not.
  static std::string nothingFound(std::int64_t unreadPlaces);
  static const std::string& stopped();
  static const std::string& noRules();
  static const std::string& partialNote();
  static const std::string& knownTitle();
  static const std::string& knownLine();
  static std::string checkFolder(std::string_view name);
  static std::string offeredLine(std::string_view name);
  static std::string found(std::int64_t files);
  static std::string unreadable(std::int64_t files);
  static const std::string& leftOut();
  static std::string ruleNamed(std::string_view rule);
  static std::string ruleFrom(std::string_view source, std::string_view licence);
  static std::string scanSummary(std::int64_t checked, std::int64_t read);
  static std::string archivesCounted(std::int64_t archives);
  // The counts of a report, with the files read again and the archives counted when there are.
  static std::string scanSummary(const ScanReport& report);

  static std::string checkingArea(std::string_view area);
  static std::string readSoFar(std::int64_t read, std::int64_t of);
  static std::string areaOf(std::int64_t files);
  static std::string areaChecked(std::int64_t files);
  // A place read only in part: `areaChecked`, then the folders that could not be opened and
  // the files that could not be read, each only when there are, joined by ", ".
  static std::string areaUnread(std::int64_t files, std::int64_t folders, std::int64_t unreadable);
  static std::string areaMatched(std::int64_t files);
  static const std::string& areaWaiting();
  static const std::string& areaStopped();
  static const std::string& reviewPlace();
  static const std::string& backToPlaces();
  // Two texts joined by a space, each translated on its own.
  static std::string roundsFoot(std::int64_t places);

  static const std::string& rulesTitle();
  // The three texts that name the rule feed take its host.
  static std::string ruleUpdates(std::string_view host);
  static const std::string& ruleUpdatesLine();
  static const std::string& checkNow();
  static std::string rulesOld(std::string_view host);
  static const std::string& rulesNotSetUp();
  // For a build without the rule feed's key: the switch's title and why it is off, and the age
  // of the rules it came with (their day as shown).
  static const std::string& ruleUpdatesNone();
  static const std::string& rulesNoFeed();
  static std::string rulesFromDay(std::string_view day);
  static std::string rulesOffline(std::string_view host);
  static std::string rulesInUse(std::int64_t rules, std::string_view date);
  static std::string rulesNew(std::int64_t rules, std::string_view date);
  static std::string ruleSet(const RulePack::Source& source);
  // Why a new rule pack was refused, by case ("rules.refused.<case>", `needsNewerApp` as
  // "rules.refused.app"); the message of `compile` is not part of the text.
  static std::string rulesRefused(const RulePack::Refusal& refusal);
  // The display name of a rule source (no lookup): the known names by their lower case, else
  // the name with each word capitalised.
  static std::string ruleSetName(std::string_view name);

  static const std::string& helperTitle();
  static const std::string& turnOn();
  static std::string helperLine(HelperState state);
  // Why the helper cannot serve this Mac folder: `folder` on its way is not root's alone.
  static std::string helperNotServed(std::string_view folder);
  // Why Turn On failed: the approval was refused, pkexec found no one to ask, or the setup tool
  // did not run to its end.
  static std::string helperNotApproved();
  static std::string noAdministrator();
  static std::string helperSetupNotRun();

  // ---- Hold, held, skips and the log ------------------------------------------------------

  static const std::string& hold();
  // Why nothing can be held on this Mac: its disk is read-only.
  static std::string macReadOnly();
  static std::string holdItems(std::int64_t ticked);
  static std::string holdName(std::string_view name);
  // Singular words for one ticked finding, and for none of one.
  static std::string ticked(std::int64_t ticked, std::int64_t of);
  // A held file's title where its item holds several files: the title and the file's name.
  static std::string heldFileTitle(std::string_view title, std::string_view file);
  // The title `item` is shown and logged under: heldFileTitle with its file's name when another
  // file of `among` was held with it under the same title (the files of one startup item), else
  // its own title.
  static std::string heldTitle(const HeldItem& item, const std::vector<HeldItem>& among);
  // A put back whose stopped job did not start again.
  static std::string putBackNotStarted(std::string_view title);
  static const std::string& holdBarLine();
  static const std::string& holdTitle();
  static const std::string& holdLine();
  static const std::string& holdStartupLine();
  // The same sentence for every count.
  static std::string heldDone(std::int64_t held);
  static std::string heldCount(std::int64_t held);
  static const std::string& putBack();
  static const std::string& done();
  static const std::string& ignore();
  static const std::string& ignoreHelp();
  static const std::string& ignoredLabel();
  static const std::string& stopIgnoring();
  static const std::string& ignoredTitle();
  static const std::string& nothingIgnored();

  // The Held area's busy bar while the held files have not been listed yet.
  static const std::string& heldReading();
  // The holding folder `folder` (a Mac path) this account may not open, and how to open it.
  static std::string heldUnopened(const rimvale::ItemPath& folder);
  static const std::string& deleteForGood();
  static std::string deleteCount(std::int64_t files);
  static std::string deleteConfirm(std::int64_t files);
  static std::string deleteLine(std::int64_t files);
  static std::string daysLeft(std::int64_t days);
  static const std::string& keptUntilDeleted();
  static const std::string& keepHeld();
  static const std::string& keepHeldLine();
  static std::string heldFrom(std::string_view folder);
  // After a hold of a settings file that is a link: the link moved, `target` stayed.
  static std::string heldLink(std::string_view target);
  // A link left alone because it changed since the look: where it leads now.
  static std::string skipChangedLink(std::string_view target);

  // Why a file was not held or put back. A file that needs the helper is told by the helper's
  // state: turn it on, it isn't running, or it did not move the file.
  static std::string skip(HoldSkip skip, HelperState helper);
  // What stands in the way of putting a held file back. `place` is the folder of its held copy
  // for `missing` and `damaged`, its original place for `placeTaken` and `sameOriginal`; it is
  // not used for `inHolding`. A file the helper holds cannot be put back beside a taken place.
  static std::string heldIssue(HeldIssue issue, std::string_view place, bool helperHeld);
  // An entry of the holding folder that is no held item: a held file without its record, or
  // anything else.
  static const std::string& heldStray(bool heldFile);
  static const std::string& putBackBeside();
  static const std::string& showInFolder();
  static std::string logLine(const LogEntry& entry);

  // ---- Trust -----------------------------------------------------------------------------

  static const std::string& thisIsMine();
  static const std::string& thisIsMineHelp();
  static const std::string& trustBodyBatch();
  static const std::string& trustOtherFiles();
  static const std::string& trustRisky();
  static const std::string& trustLimit();
  static const std::string& trustIt();
  static const std::string& trustItAnyway();
  static const std::string& alreadyTrusted();
  static const std::string& changedNote();
  static const std::string& trustNewVersion();
  static const std::string& changedMark();
  static const std::string& goneMark();
  static const std::string& unchangedMark();
  // The mark of a trusted item that pinned no file.
  static const std::string& nothingWatchedMark();
  // The button that trusts again an item trusted before its files were pinned.
  static const std::string& trustAgain();
  // The file list's line for an entry with no file to pin.
  static const std::string& trustNoFiles();
  static const std::string& trustedTitle();
  static const std::string& nothingTrusted();
  static const std::string& stopTrusting();
  static const std::string& stopTrustingAll();
  static const std::string& stopAllLine();
  static const std::string& movedOverLabel();
  static const std::string& trustUnavailable();
  static const std::string& trustSetAside();
  static const std::string& trustNotSaved();
  // A change of the trusted list that could not be saved, kept until the application quits.
  static const std::string& trustNotSavedStop();
  static const std::string& trustKeyTitle();
  // Where the trust key is kept, or why there is none; empty before it was asked for.
  static std::string trustKeyPlace(const TrustKeyPlace& place);
  static std::string trustTitle(std::string_view name);
  static std::string trustTitleMany(std::int64_t items);
  // Exactly 2 and exactly 1 have sentences of their own; 0 says that nothing can be remembered;
  // every other count the counted one.
  static std::string trustBody(std::int64_t files);
  static std::string trustHomebrew(std::string_view interpreter);
  static std::string trustItems(std::int64_t items);
  static std::string trustLikeThis(std::int64_t items);
  static std::string leftOut(std::string_view name);
  static std::string trustedOn(std::string_view when);
  // A trusted item that pinned no file: one with none it could pin, or (`couldPinNow`) one
  // trusted before its files were pinned, which trusting again would pin.
  static std::string trustedUnwatched(std::string_view when, bool couldPinNow);
  static std::string trustedNotice(std::string_view name);
  static std::string trustedManyNotice(std::int64_t items);
  static std::string stoppedNotice(std::string_view name);
  static std::string stoppedManyNotice(std::int64_t items);
  static std::string changedTitle(std::string_view file);
  // The file's name is not shown; without `on` the form without a day.
  static std::string changedLine(std::string_view file, const std::optional<std::string>& on);
  static std::string runBy(std::int64_t items);
  static std::string trustedCount(std::int64_t items);
  static std::string stopAllConfirm(std::int64_t items);
  static std::string trustedRow(std::string_view name, std::string_view on, std::string_view state);

  // ---- Access ----------------------------------------------------------------------------

  static std::string accessKind(AccessKind kind);
  static std::string accessChip(AccessKind kind);
  static const std::string& accessSubtitle();
  static const std::string& seeWhoYouLetIn();
  static const std::string& accessCanAsk();
  static const std::string& accessSource();
  static const std::string& accessSourceShort();
  static const std::string& accessUndeclared();
  static const std::string& noAppAsks();
  static const std::string& neverAskedLine();
  static const std::string& accessManaged();
  static const std::string& controlLine();
  static const std::string& screenPicker();
  static const std::string& filesFoot();
  static const std::string& keysFoot();
  static const std::string& keysFootOff();
  static const std::string& turnOffInSettings();
  static const std::string& rowReached();
  static const std::string& rowTarvikFiles();
  static const std::string& rowTarvik();
  static const std::string& rowKeysNow();
  static const std::string& liveCamera();
  static const std::string& seenTitle();
  static const std::string& seenSource();
  static const std::string& openAccess();
  static const std::string& readSwitch();
  static const std::string& readOffer();
  static const std::string& readSwitchLine();
  static const std::string& readFdaTitle();
  static const std::string& readFdaWhy();
  static const std::string& readNone();
  static const std::string& readEveryone();
  static const std::string& readYou();
  static const std::string& readLocked();
  static const std::string& readFoldersLocked();
  static const std::string& readNoFDA();
  static const std::string& readUnknown();
  static const std::string& readRefused();
  static const std::string& readLink();
  static std::string accessLine(std::int64_t apps);
  static std::string canAskCount(std::int64_t apps);
  static std::string accessUnreadable(std::int64_t apps);
  // Exactly 1 allowed has a sentence of its own.
  static std::string readLine(std::int64_t allowed, std::int64_t notAllowed);
  static std::string readPartial(std::int64_t entries);
  static std::string readSource(std::string_view time);
  static std::string notOpenedSince(std::string_view day);
  static std::string turnOffHint(std::string_view app);
  static std::string rowAllowed(const std::optional<std::string>& day);
  static std::string rowNotAllowed(const std::optional<std::string>& day);
  static std::string rowChanged(std::string_view day);
  static std::string rowControls(std::string_view apps);
  static std::string liveMic(std::string_view program);
  static std::string liveMicMany(std::int64_t programs);
  static std::string liveKeys(std::int64_t programs);
  static std::string seenMic(std::string_view program, std::string_view start,
                             std::string_view end);
  static std::string seenMicAt(std::string_view program, std::string_view start);
  static std::string seenCameraAt(std::string_view start);
  static std::string seenCamera(std::string_view from, std::string_view to);
  static std::string todayAt(std::string_view time);
  static std::string dayAt(std::string_view day, std::string_view time);
  static std::string statusAccess(std::int64_t apps, bool onlyGone);
  static std::string signerLine(const ProgramSigner& signer);
  // The heading of a tab's section; `canAsk` gives `accessCanAsk`'s text.
  static std::string accessGroup(AccessSectionKind kind);
  // The line under an app row for its flag; `day` writes the `notOpened` date and is called
  // for that case alone.
  static std::string flagLine(const AccessFlag& flag,
                              const std::function<std::string(base::Date)>& day);

  // ---- Panel, downloads, schedule and the last scan ---------------------------------------

  static const std::string& newDownloads();
  static std::string openApp(std::string_view app);
  static const std::string& settingsEllipsis();
  static const std::string& panelDoesNotDo();
  static const std::string& scanRunning();
  static const std::string& noScanYet();
  // "Last scan: what, when." and then the files matched, or that nothing was found
  // (`nothingFound` of the places not read in full).
  static std::string lastScanLine(std::string_view what, std::string_view when,
                                  std::int64_t matched, std::int64_t unreadPlaces);
  static std::string filesMatched(std::int64_t files);
  static std::string downloadMatched(std::string_view file);
  // The rule, source and hold sentences that apply, joined by a space; "" when none does.
  static std::string downloadLine(const FileFinding& finding,
                                  const std::optional<std::string>& from, bool hold);
  static const std::string& openToHold();
  static const std::string& watchDownloads();
  static const std::string& watchDownloadsLine();
  static std::string watchFolder(WatchFolder folder);
  static std::string cantRead(WatchFolder folder);
  static const std::string& scheduleTitle();
  static const std::string& scheduleDetail();
  static std::string scheduled(ScheduledScan scan);
  static std::string scheduledChip(ScheduledScan scan);
  static std::string scheduleLine(ScheduledScan scan, const std::optional<Schedule::Why>& waiting);
  static const std::string& lastRound();
  static std::string lastRoundWhen(std::string_view what, std::string_view when);
  // The day form for a quick scan, the week form for the others.
  static std::string lastRoundOld(const ScanPlan& plan);
  static std::string lastRoundMore(std::int64_t places);
  static const std::string& ruleNotices();

  // ---- Item facts --------------------------------------------------------------------------

  static std::string kind(StartupItem::Kind kind);
  // When a launch agent or daemon runs, by its trigger; for a logout hook that it runs at every
  // logout; the kind text for the others. Calendar times and days are written in the current
  // locale and time zone.
  static std::string when(const StartupItem& item);
  static std::string signer(const StartupItem& item);
  // The developer's name as the signature states it, or its team; no lookup.
  static std::optional<std::string> developer(const rimvale::SignatureFacts& signature);
  static std::string signedBy(std::string_view name);
  static std::string owner(const std::optional<Owner>& owner);
  // When, signer and owner, each ending in one full stop, joined by a space.
  static std::string itemLine(const StartupItem& item);

  // ---- Mac checks --------------------------------------------------------------------------

  static const std::string& macOSItself();
  static const std::string& openSettings();
  // The name of a check.
  static const std::string& check(SystemCheck::Kind kind);
  // The line that explains a check's state: "Tarvik couldn't read this." when it is unknown.
  static std::string checkLine(const SystemCheck& check);
  // The short value at the end of a check's row. The malware list's detail is split at ",",
  // its pieces trimmed, each piece of 10 characters holding "-" written by `day`, and joined
  // again with ", "; macOS shows its detail as it is.
  static std::string checkShort(const SystemCheck& check,
                                const std::function<std::string(std::string_view)>& day);
  // The day function of the checks' short values: a "yyyy-MM-dd" day in the medium date style
  // of the formatting locale (crandle::Formatting::locale), else the piece unchanged.
  static std::string mediumDay(std::string_view piece);

  // ---- Status, changes, hand-off and notifications ----------------------------------------

  static const std::string& nothingNeedsALook();
  static const std::string& newThisWeek();
  static const std::string& nothingNewThisWeek();
  static const std::string& seeStartup();
  static const std::string& doesNotDo();
  static std::string needALook(std::int64_t entries);
  // The words beside the count: singular for exactly 1.
  static std::string needALookWords(std::int64_t entries);
  static std::string review(std::int64_t count);
  static std::string lastChecked(std::string_view when);
  static std::string startedThisWeek(std::int64_t items);
  static std::string showingOf(std::int64_t shown, std::int64_t total);
  static std::string yoursCount(std::int64_t yours);
  // `partial`: some places could not be opened, so the count is of what Tarvik could open.
  static std::string checkedStartup(std::int64_t entries, std::int64_t unusual, std::int64_t yours,
                                    bool partial = false);
  static const std::string& notifyFailedStatus();
  static const std::string& notifyFailed();
  static std::string changeTitle(const StartupChange& change);
  // What it runs, when it was added and its item line, the empty parts left out.
  static std::string changeLine(const StartupItem& item, std::string_view added);
  static std::string changesMany(std::int64_t changes);
  static const std::string& changesManyLine();
  static const std::string& sinceLastLook();
  static const std::string& show();
  static std::string openInRimvale(std::string_view app);
  static const std::string& handoffLine();
  static const std::string& openRimvale();
  static std::string scheduledFound(std::int64_t files);
  static const std::string& openToHoldThem();
  static const std::string& checkAgain();
  static const std::string& holdWorking();

  // ---- First run and settings --------------------------------------------------------------

  static const std::string& setupWelcomeTitle();
  static const std::string& setupWelcomeBody();
  static const std::string& setupPointRules();
  static const std::string& setupPointStartup();
  static const std::string& setupPointHold();
  static const std::string& setupPointLocal();
  static const std::string& setupDoesntLabel();
  static const std::string& setupDoesntStop();
  static const std::string& setupDoesntAll();
  static const std::string& setupFdaTitle();
  static const std::string& setupFdaWhy();
  static const std::string& setupFdaWithout();
  static const std::string& setupChecksTitle();
  static const std::string& setupChecksBody();
  static const std::string& setupChecksFiles();
  static const std::string& setupChecksSchedule();
  static const std::string& setupChecksPrompt();
  static const std::string& setupNotifyTitle();
  static const std::string& setupNotifyLine();
  static const std::string& setupNotifyOn();
  // Nothing for `openSystemSettings`.
  static std::optional<std::string> setupButton(FirstRun::Action action);
  static const std::string& settings();
  // A change of settings that could not be saved.
  static const std::string& settingsNotSaved();
  // A settings file that was there but could not be read, so the defaults stand in.
  static const std::string& settingsNotRead();
  static const std::string& tabChecks();
  static const std::string& whileOpen();
  static const std::string& openingTitle();
  static const std::string& openingLine();
  static std::string aboutLine(std::string_view name, std::string_view vaskel);
  // Why Tarvik goes online; takes the rule feed's host.
  static std::string privacyLine(std::string_view host);
  // The same for a build that can do less online: nothing at all, or only what `uses` says
  // (one of the three uses, or two joined by bothOf), then the rules' sentence where it gets
  // rules and the closing sentence.
  static const std::string& offlineCopy();
  static std::string onlineOnly(std::string_view uses);
  static std::string bothOf(std::string_view first, std::string_view second);
  static const std::string& onlineForUpdates();
  static const std::string& onlineForApps();
  static const std::string& onlineForRules();
  static std::string rulesFileFrom(std::string_view host);
  static const std::string& noFileLeaves();

  // ---- Updates -----------------------------------------------------------------------------

  static std::string updateAvailable(std::string_view displayVersion);
  static const std::string& updateDownload();
  static const std::string& updateReleasePage();
  static const std::string& updateBadSignature();
  static std::string updateNewest(std::string_view version);
  static const std::string& updateFailed();

  // ---- Refusals at start -----------------------------------------------------------------

  static const std::string& launchRefused();
  static const std::string& launchClose();
  static std::string launchNeedsValue(std::string_view option);
  static const std::string& launchNoDataFolder();
  static std::string launchNoFolder(std::string_view folder);
  static std::string launchUnreadable(std::string_view folder);
  static std::string launchNoUsers(std::string_view folder);
  // The users joined by ", ".
  static std::string launchSeveralUsers(std::string_view folder,
                                        const std::vector<std::string>& users);
  static std::string launchUnknownUser(std::string_view folder, std::string_view user,
                                       const std::vector<std::string>& users);
  static const std::string& launchOtherMac();
  static std::string launchOtherTarvik(std::string_view folder, std::string_view user);
  static std::string launchCantOpen(std::string_view folder);
  // The window of a start whose Mac folder `folder` does not answer yet, and its button.
  static const std::string& launchWaiting();
  static std::string launchWaitingFor(std::string_view folder);
  static const std::string& launchQuit();

  // ---- Where the state of a Mac is kept ----------------------------------------------------

  // The state is kept in `place` on this computer, since the Mac's folder `folder` has
  // `trouble`.
  static std::string stateKeptHere(FolderTrouble trouble, std::string_view place,
                                   std::string_view folder);
  // No state is kept in `folder`, which has `trouble`; a read-only or unwritable folder reads
  // as one that cannot be opened.
  static std::string stateRefused(FolderTrouble trouble, std::string_view folder);

  // ---- What the desktop lacks --------------------------------------------------------------

  // Closing the main window without a tray while a scan or a hold runs.
  static const std::string& quitWhileBusy();
  // The question's title, with the program's name.
  static std::string quitAsk(std::string_view name);
  // The same question once the scan or hold has ended.
  static const std::string& quitWorkDone();
  // Takes the item's path, so that it can be copied.
  // The item's place on this computer, then its path on the Mac.
  static std::string noFileManager(std::string_view here, std::string_view onTheMac);
  static const std::string& noLoginSettings();
  // The menu-bar switch where no tray shows the item.
  static const std::string& noTray();
  static const std::string& noNotifications();
  // The status area's line under the same circumstance.
  static const std::string& noNotificationsLine();
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TEXT_WORDS_H_
