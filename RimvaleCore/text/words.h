#ifndef TARVIK_RIMVALECORE_TEXT_WORDS_H_
#define TARVIK_RIMVALECORE_TEXT_WORDS_H_

// Every text of the removal tool, a different catalog from the application's `tarvik::Words`.
// Each member names one key of the word table (a member with choices several) and looks it up
// through `WordCatalog` on every call, in the language current at that moment. Counts take the
// singular key for exactly 1 and the plural key, with the number, for every other value; sizes
// are written by `crandle::Formatting::bytes`, lists of names by `crandle::Formatting::list`
// (in `Formatting::locale`, which may differ from the lookup's language). Safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/lists/tick_state.h"
#include "RimvaleCore/applist/app_list.h"
#include "RimvaleCore/apps/last_seen.h"
#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/bundles/web_app.h"
#include "RimvaleCore/leftovers/add_ons.h"
#include "RimvaleCore/leftovers/browser.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/reason.h"
#include "RimvaleCore/removal/journal.h"
#include "RimvaleCore/removal/preview.h"
#include "RimvaleCore/removal/protection.h"
#include "RimvaleCore/removal/put_back.h"
#include "RimvaleCore/removal/removal_summary.h"
#include "RimvaleCore/updates/update_finding.h"
#include "RimvaleCore/updates/update_step.h"
#include "base/date.h"

namespace rimvale {

struct Words {
  Words() = delete;

  using Names = std::vector<std::string>;

  // Texts that other texts share.
  static std::string appsCount(std::int64_t count);
  static std::string items(std::int64_t count);
  static std::string sort(AppList::Sort sort);
  static std::string source(AppSource source);
  static std::string refusal(Protection::Refusal refusal);
  // `appName` is used by `declaredInside` alone, after its payload. The family's shared folder
  // (`quodlaneShared`) is worded as `sharedGroup`, with its names.
  static std::string reason(const Reason& reason, std::string_view appName);
  // Whole days from `opened` to `now` (an event in the future is today): today, yesterday, 2 to
  // 59 days, 60 to 729 in months of 30 days, then years of 365 days. Nothing without a date.
  static std::optional<std::string> lastOpened(const std::optional<base::Date>& opened,
                                               base::Date now);
  // "Open now" whenever `open`; else nothing without a record, else by its kind.
  static std::optional<std::string> lastSeen(const std::optional<LastSeen>& seen, bool open,
                                             base::Date now);

  // The app list.
  static std::string appsTitle();
  static std::string searchPrompt();
  static std::string loading();
  static std::string counting();
  static std::string sortTitle();
  static std::string showApple();
  static std::string hideApp();
  static std::string showApp();
  static std::string hiddenApps();
  static std::string noHiddenApps();
  static std::string dropHere();
  static std::string notAnApp();
  static std::string aboutLine();

  // An app's details.
  static std::string finding();
  static std::string version(std::string_view version);
  static std::string showInFinder();
  static std::string quickLook();
  static std::string openApp();
  static std::string tickAction();
  static std::string link();
  static std::string willMove();
  static std::string willStay();
  static std::string itemsSize(std::int64_t count, std::int64_t bytes);
  static std::string privacyLink();
  static std::string privacyButton();
  static std::string removeSelf();
  static std::string removeSelfDetail();
  static std::string resetDone(std::string_view name);

  // Signature and architecture facts.
  static std::string cannotRunShort();
  static std::string cannotRun();
  static std::string rosetta();
  static std::string signedByApple();
  static std::string team(std::string_view teamID);
  static std::string signedFact();
  static std::string notarized();
  static std::string notNotarized();
  static std::string adHoc();
  static std::string unsignedFact();
  static std::string brokenSignature();

  // Web apps: the site form whenever the web app has a site, an empty one included.
  static std::string webAppLine(const WebApp& app);
  static std::string webAppBadge();
  static std::string webAppDataNote(std::string_view browser);

  // The preview before a removal.
  static std::string previewNote();
  static std::string cancel();
  static std::string why(Preview::Why why);

  // The Finder and the password prompt; put back.
  static std::string finderNotAllowed();
  static std::string passwordCancelled();
  static std::string finderDidNotMove();
  static std::string putBackPrompt(std::int64_t count);
  static std::string putBackRefused(PutBack::Why why);

  // Results and the removal log.
  static std::string putBack();
  static std::string done();
  static std::string putBackDone(std::int64_t count);
  static std::string logTitle();
  static std::string logEmpty();
  static std::string putBackAlready();
  static std::string logDetails();
  static std::string logOpen();
  static std::string logClosed();
  static std::string skip(Skip::Why why);

  // Full Disk Access.
  static std::string fdaTitle();
  static std::string fdaWhy();
  static std::string fdaWithout();
  static std::string fdaReopen();
  static std::string fdaReopenButton();
  static std::string notNow();
  static std::string continueButton();
  static std::string turnOn();
  static std::string access(bool granted);

  // Leftovers, add-ons and games.
  static std::string leftoversTitle();
  static std::string leftoversSearching();
  static std::string leftoversNone();
  static std::string goneApps();
  static std::string goneAppsNote();
  static std::string installerFiles();
  static std::string installerFilesNote();
  static std::string addOnsTitle();
  static std::string viewOnly();
  static std::string gamesTitle();
  static std::string launcherNote(AppSource source);
  static std::string addOn(AddOn::Kind kind);

  // Browser extensions.
  static std::string extensionsTitle();
  static std::string safariExtension();
  static std::string inProfiles(std::int64_t count, std::string_view browser);
  static std::string browserSyncNote(Browser browser);

  // The trash watch.
  static std::string trashWatchTitle();
  static std::string trashWatchToggle();
  static std::string trashWatchNote();
  static std::string trashWatchNeedsAccess();
  static std::string trashedTitle(std::string_view app);
  static std::string trashedBody();

  // App updates: the screen, the setting and the check.
  static std::string updatesTitle();
  static std::string updatesSetting();
  static std::string updatesToggle();
  static std::string updatesOffNote();
  static std::string updatesTurnOnHint();
  static std::string notCheckedYet();
  static std::string checkNow();
  static std::string checkAgain();
  static std::string checkingUpdatesBusy();
  static std::string upToDate();
  static std::string updatesFound(std::int64_t count);
  static std::string updatesFoundHint(std::int64_t count);
  static std::string selfUpdating(std::int64_t count);
  static std::string noAnswer(std::int64_t count);
  static std::string offline();

  // App updates: rows, buttons and notes.
  static std::string updateLine(std::string_view first, std::string_view second);
  static std::string macOSRow();
  static std::string update();
  static std::string updateApp(std::string_view app);
  static std::string tryAgainFor(std::string_view app);
  static std::string copyCommand();
  static std::string copyCommandFor(std::string_view app);
  static std::string copied();
  // `open` counts only when some apps are to be updated; `macOS` only when none are.
  static std::string updateButton(std::int64_t apps, bool macOS, const Names& open);
  // The app count alone when `bytes` is 0 or less.
  static std::string updateBarLine(std::int64_t apps, std::int64_t bytes);
  static std::string updateNote(UpdateFinding::Note note, std::string_view app);

  // App updates: the run, its steps and failures, the closing lines.
  static std::string updating(std::int64_t number, std::int64_t of);
  static std::string updateStep(const UpdateStep& step, std::string_view app);
  static std::string updateFailure(const UpdateFailure& failure, std::string_view app);
  static std::string appsUpdated(std::int64_t count);
  // Up to three sentences joined by one blank; "Nothing changed." when none applies.
  static std::string updatesDoneLine(std::int64_t updated, std::int64_t inStore,
                                     std::int64_t opened,
                                     const std::optional<std::string>& storeApp);
  static std::string brewStays(std::int64_t count);
  static std::string updatesPutBack(std::int64_t count);

  // Areas, navigation and menus.
  static std::string areaApps();
  static std::string areaLeftovers();
  static std::string areaUpdates();
  static std::string areaLog();
  static std::string areaExtensions();
  static std::string back();
  static std::string findMenu();
  static std::string listMenu();
  static std::string goMenu();
  static std::string menuUninstall();
  static std::string tickAllShown();
  static std::string untickAll();
  static std::string sortBy(AppList::Sort sort);
  static std::string showMenu();
  static std::string showAll();
  static std::string showLately();
  static std::string showFromHeading();
  static std::string showMakerHeading();
  static std::string withCount(std::string_view name, std::int64_t count);

  // The list, its cards and empty screens.
  static std::string sizeNotKnown();
  static std::string clearSearch();
  static std::string tickedCount(std::int64_t count);
  static std::string cardOpen();
  static std::string stillSizing();
  static std::string cardLeftovers();
  static std::string cardUnused();
  static std::string cardCopies();
  static std::string remove();
  static std::string cardApps(std::int64_t count);
  static std::string pickAnAppNew();
  static std::string logEmptyLine();
  static std::string noLeftoversLine();
  static std::string noExtensions();

  // Buttons.
  static std::string putBackLast();
  static std::string showInLog();
  static std::string forceQuitAndUninstall();
  static std::string skipOpenApps();
  static std::string removeExtensions(std::int64_t count);
  static std::string quitAndRemoveExtensions(std::string_view app, std::int64_t count);
  static std::string removeLeftovers(std::int64_t count);
  static std::string button(const RemovalSummary::Button& button);

  // Lines while working.
  static std::string moving(std::int64_t count);
  static std::string puttingBack();
  static std::string searchingLeftovers();
  static std::string waitingToQuitShort(const Names& apps);
  static std::string uninstalling(const Names& apps);

  // Confirmations and quitting.
  static std::string sureConfirmTitle(std::int64_t items, std::int64_t apps);
  static std::string sureConfirmLine(std::int64_t bytes);
  static std::string sureConfirmApp(std::string_view app, std::int64_t items);
  static std::string nothingToMove();
  static std::string noSureLeftovers();
  static std::string quitWhileMoving(std::int64_t items);
  static std::string keepGoing();
  static std::string quitAnyway();

  // The summary of a removal and what stays.
  static std::string summaryLine(const RemovalSummary& summary);
  static std::string batchTitle(std::int64_t apps, std::int64_t bytes);
  static std::string kind(RemovalKind kind);
  static std::string kindCount(std::int64_t count);
  static std::string mightAlsoBe(std::string_view app);
  static std::string mightAlsoBeHint();
  static std::string seeRemoved();
  static std::string hideRemoved();
  static std::string whatStays(std::int64_t count);
  static std::string needsPasswordTip();
  static std::string more();
  static std::string aboutThisApp();
  static std::string resetAppNamed(std::string_view app);
  static std::string stayLine(const Match& match, std::string_view appName);
  static std::string removeItToo();
  static std::string staysLoginRow();

  // Notes under a summary.
  static std::string note(const RemovalSummary::Note& note);
  static std::string noteReduced(std::int64_t count);
  static std::string allow();
  static std::string stillOpen(const Names& apps);
  static std::string couldNotRead(const Names& folders);
  static std::string networkLibrary();
  static std::string leftOutNote(std::string_view app, Protection::Refusal refusal);
  static std::string hiddenNote(std::string_view app);

  // After a removal. Entries of kind `bundle` are apps, all others files.
  static std::string doneLine(const JournalRun& run);
  static std::string doneApps(const JournalRun& run);
  static std::string doneNotFreed();
  static std::string doneLeft(const Names& apps, std::int64_t stayed);
  static std::string passwordNotGiven(std::string_view app, std::int64_t count);
  static std::string tryAgain();
  static std::string itemsBack(std::int64_t count);
  static std::string runsKept(std::int64_t count);

  // Reset and self-removal.
  static std::string resetConfirmTitle(std::string_view app);
  static std::string resetConfirmLine(std::int64_t items, std::int64_t bytes);
  static std::string removeSelfTitle(std::string_view name);
  static std::string removeSelfLine();

  // Labels for assistive technology.
  static std::string kindLabel(RemovalKind kind, std::int64_t count, std::int64_t bytes,
                               crandle::TickState ticked);
  static std::string summaryLabel(std::string_view name, std::int64_t bytes, std::int64_t count);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_TEXT_WORDS_H_
