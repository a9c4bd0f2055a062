// The texts of the removal flow: areas and menus, the list and its cards, the buttons, the
// lines while working, confirmations, the summary and what stays, its notes, the lines after a
// removal, reset and self-removal, and the labels for assistive technology.

#include <algorithm>
#include <array>
#include <type_traits>

#include "CrandleKit/text/copy.h"
#include "RimvaleCore/text/word_say.h"
#include "RimvaleCore/text/words.h"

namespace rimvale {
namespace {

using words::counted;
using words::countOf;
using words::say;

// Follows the order of `RemovalKind`, the only link between a kind and its key. `kind` reads it,
// and `kindLabel` reaches it through `kind`, so a misplaced key would show up both on screen and
// in the spoken label.
constexpr std::array<WordKey, 7> kKindKeys{"kind.app",      "kind.settings",   "kind.caches",
                                           "kind.support",  "kind.background", "kind.plugIns",
                                           "kind.installer"};

// The apps and the other entries of a run.
struct RunCounts {
  // Entries whose kind is `Kind::bundle`.
  std::int64_t apps;
  // All remaining entries, whatever their kind, so the two numbers add up to the size of the run.
  std::int64_t files;
};

// Counts entries, not names: `run.appNames` plays no part, which is why `doneApps` has to compare
// the two itself. A run of 5 entries with 2 bundles gives 2 apps and 3 files; an empty run gives 0
// and 0.
RunCounts countsOf(const JournalRun& run) {
  const auto apps =
      std::count_if(run.entries.begin(), run.entries.end(),
                    [](const JournalEntry& entry) { return entry.kind == Kind::bundle; });
  // The size is unsigned, so it is converted before the subtraction to keep the arithmetic signed.
  // The casts also avoid a narrowing conversion, which a braced return does not allow.
  return {static_cast<std::int64_t>(apps),
          static_cast<std::int64_t>(run.entries.size()) - static_cast<std::int64_t>(apps)};
}

}  // namespace

std::string Words::areaApps() { return say("area.apps"); }
std::string Words::areaLeftovers() { return say("area.leftovers"); }
std::string Words::areaUpdates() { return say("area.updates"); }
std::string Words::areaLog() { return say("area.log"); }
std::string Words::areaExtensions() { return say("area.extensions"); }
std::string Words::back() { return say("flow.back"); }
std::string Words::findMenu() { return say("menu.find"); }
std::string Words::listMenu() { return say("menu.list"); }
std::string Words::goMenu() { return say("menu.go"); }
std::string Words::menuUninstall() { return say("menu.uninstall"); }
std::string Words::tickAllShown() { return say("menu.tickAllShown"); }
std::string Words::untickAll() { return say("menu.untickAll"); }
// Wraps the plain sort name in the menu's own phrase, so both use the same word for an order. The
// parameter hides the method, hence `Words::sort`.
std::string Words::sortBy(AppList::Sort sort) { return say("menu.sortBy", Words::sort(sort)); }
std::string Words::showMenu() { return say("show.menu"); }
std::string Words::showAll() { return say("show.all"); }
std::string Words::showLately() { return say("show.lately"); }
std::string Words::showFromHeading() { return say("show.from"); }
std::string Words::showMakerHeading() { return say("show.maker"); }
std::string Words::withCount(std::string_view name, std::int64_t count) {
  return say("show.withCount", name, count);
}

std::string Words::sizeNotKnown() { return say("list.sizeUnknown"); }
std::string Words::clearSearch() { return say("list.clearSearch"); }
std::string Words::tickedCount(std::int64_t count) { return say("list.tickedCount", count); }
std::string Words::cardOpen() { return say("card.open"); }
std::string Words::stillSizing() { return say("card.sizing"); }
std::string Words::cardLeftovers() { return say("card.leftovers"); }
std::string Words::cardUnused() { return say("card.unused"); }
std::string Words::cardCopies() { return say("card.copiesShort"); }
std::string Words::remove() { return say("card.remove"); }
// Shares its text with `appsCount`, so rewording the list's count rewords the card as well.
std::string Words::cardApps(std::int64_t count) { return appsCount(count); }
std::string Words::pickAnAppNew() { return say("detail.pickNew"); }
std::string Words::logEmptyLine() { return say("log.emptyLine"); }
std::string Words::noLeftoversLine() { return say("leftovers.noneLine"); }
std::string Words::noExtensions() { return say("ext.none"); }

std::string Words::putBackLast() { return say("action.putBackLast"); }
std::string Words::showInLog() { return say("action.showInLog"); }
std::string Words::forceQuitAndUninstall() { return say("action.forceQuitUninstall"); }
std::string Words::skipOpenApps() { return say("action.skipOpen"); }
// Hands `counted` a key for one and a key for several, in that order; swapping them would compile
// and give the wrong form. `removeLeftovers`, `moving` and `itemsBack` follow the same pattern.
std::string Words::removeExtensions(std::int64_t count) {
  return counted("action.removeExtension", "action.removeExtensions", count);
}
// Has no separate key for a single extension, so the one text has to read correctly for a count of
// 1 too.
std::string Words::quitAndRemoveExtensions(std::string_view app, std::int64_t count) {
  return say("action.quitRemoveExtensions", app, count);
}
std::string Words::removeLeftovers(std::int64_t count) {
  return counted("action.removeLeftover", "action.removeLeftovers", count);
}

// The case decides which fields are read: `name` for the cases about one app, `count` for those
// about several, and `open` only for `quitAndUninstallMany`. The other fields are ignored, so
// whoever builds the button must fill those that its case uses.
std::string Words::button(const RemovalSummary::Button& button) {
  using C = RemovalSummary::Button::Case;
  switch (button.kind) {
    case C::uninstall:
      return say("action.uninstallApp", button.name);
    case C::uninstallMany:
      return counted("action.uninstallOne", "action.uninstallApps", button.count);
    case C::quitAndUninstall:
      return say("action.quitUninstall", button.name);
    case C::quitAndUninstallMany:
      // `open` is how many apps must quit and `count` is the total. With 1 open of 3, the text
      // gets only the 3, as its key already says one; with 2 open of 3, it gets 2 and then 3.
      // Braces convert both to the integer type used elsewhere and reject a narrowing conversion.
      if (button.open == 1) return say("action.quitOneUninstallMany", std::int64_t{button.count});
      return say("action.quitUninstallMany", std::int64_t{button.open}, std::int64_t{button.count});
    case C::removeLeftovers:
      return removeLeftovers(button.count);
    case C::reset:
      return say("action.reset", button.name);
    // These cases have nothing to name or count, so they leave the switch for the plain label
    // below. They are listed instead of covered by a `default`, which lets a compiler warn when a
    // new case is added.
    case C::none:
    case C::refused:
      break;
  }
  return say("action.uninstall");
}

std::string Words::moving(std::int64_t count) {
  return counted("busy.movingOne", "busy.moving", count);
}
std::string Words::puttingBack() { return say("busy.puttingBack"); }
std::string Words::searchingLeftovers() { return say("busy.leftovers"); }
// The names are joined by `listText`, which gives an empty string for no names, so the caller
// should pass at least one.
std::string Words::waitingToQuitShort(const Names& apps) {
  return say("busy.quitting", words::listText(apps));
}
std::string Words::uninstalling(const Names& apps) {
  // The test for exactly one name also guards `front()`: an empty list goes to the counting text
  // instead.
  if (apps.size() == 1) return say("busy.uninstalling", apps.front());
  return say("busy.uninstallingMany", countOf(apps));
}

// Two numbers vary here. `Words::items` settles singular or plural for the items, so only the apps
// need two keys, and with one app its number is dropped. The parameter `items` hides the method,
// so the class name is needed in the call.
std::string Words::sureConfirmTitle(std::int64_t items, std::int64_t apps) {
  if (apps == 1) return say("sure.titleOneApp", Words::items(items));
  return say("sure.title", Words::items(items), apps);
}
std::string Words::sureConfirmLine(std::int64_t bytes) {
  return say("sure.line", words::bytesText(bytes));
}
std::string Words::sureConfirmApp(std::string_view app, std::int64_t items) {
  return say("sure.app", app, Words::items(items));
}
std::string Words::nothingToMove() { return say("sure.nothing"); }
std::string Words::noSureLeftovers() { return say("sure.none"); }
std::string Words::quitWhileMoving(std::int64_t items) {
  return say("quit.moving", Words::items(items));
}
std::string Words::keepGoing() { return say("quit.keepGoing"); }
std::string Words::quitAnyway() { return say("quit.anyway"); }

// Names the app only when the plan has a single one. One app gives `summary.alone` with 0 files,
// `summary.one` with 1 and `summary.line` with the name and 5 for 5 files. From two apps on, the
// text depends on the file count alone.
std::string Words::summaryLine(const RemovalSummary& summary) {
  const auto files = static_cast<std::int64_t>(summary.fileCount());
  const auto& apps = summary.plan().apps();
  if (apps.size() >= 2) return counted("summary.batchOne", "summary.batch", files);
  // The plan may hold no app at all, and `front()` on an empty list is undefined, so the name is
  // then left empty and the line is still built from the file count.
  const std::string name = apps.empty() ? std::string() : apps.front().shownName();
  if (files == 1) return say("summary.one", name);
  if (files == 0) return say("summary.alone", name);
  return say("summary.line", name, files);
}
std::string Words::batchTitle(std::int64_t apps, std::int64_t bytes) {
  return say("summary.batchTitle", apps, words::bytesText(bytes));
}
std::string Words::kind(RemovalKind kind) { return words::sayCase(kKindKeys, kind); }
std::string Words::kindCount(std::int64_t count) {
  return counted("kind.countOne", "kind.count", count);
}
std::string Words::mightAlsoBe(std::string_view app) { return say("summary.maybe", app); }
std::string Words::mightAlsoBeHint() { return say("summary.maybeHint"); }
std::string Words::seeRemoved() { return say("summary.see"); }
std::string Words::hideRemoved() { return say("summary.hide"); }
std::string Words::whatStays(std::int64_t count) { return say("summary.stays", count); }
std::string Words::needsPasswordTip() { return say("summary.lock"); }
std::string Words::more() { return say("summary.more"); }
std::string Words::aboutThisApp() { return say("summary.about"); }
std::string Words::resetAppNamed(std::string_view app) { return say("summary.reset", app); }

// The first match wins, so the order matters: a receipt gets its own line even if it also has a
// clash, and a clash goes before the reason. Reasons without a line of their own end at the
// general `stays.kept`.
std::string Words::stayLine(const Match& match, std::string_view appName) {
  if (match.kind == Kind::receipt) return say("stays.installerRecord");
  if (match.clash) return say("stays.alsoUsed", *match.clash);
  switch (match.reason.kind()) {
    case Reason::Case::sharedGroup:
      // Uses the same wording as the reason shown elsewhere, which lists the whole payload for a
      // shared group.
      return reason(match.reason, appName);
    case Reason::Case::anotherCopy:
      return say("stays.anotherCopy", appName);
    default:
      break;
  }
  return say("stays.kept");
}
std::string Words::removeItToo() { return say("stays.removeToo"); }
std::string Words::staysLoginRow() { return say("stays.loginRow"); }

std::string Words::note(const RemovalSummary::Note& note) {
  // The compiler builds this lambda once for each type of note, and `if constexpr` keeps only the
  // branch that fits, so each branch may use fields that other notes lack. The stated return type
  // gives every version the same result type, as `std::visit` requires.
  return std::visit(
      [](const auto& value) -> std::string {
        using N = std::decay_t<decltype(value)>;
        // `value` is a const reference; `N` is its bare type, without which none of the
        // comparisons would match.
        if constexpr (std::is_same_v<N, RemovalSummary::OpenNote>) {
          if (value.names.size() == 1) return say("note.open", value.names.front());
          return say("note.openMany", countOf(value.names));
        } else if constexpr (std::is_same_v<N, RemovalSummary::PasswordNote>) {
          return counted("note.passwordOne", "note.password", value.count);
        } else if constexpr (std::is_same_v<N, RemovalSummary::SystemPartNote>) {
          return say("note.systemPart", value.name);
        } else {
          // The last branch checks its type instead of taking whatever is left. A new kind of note
          // therefore stops the build here until it gets a text, rather than being shown as a
          // restart note.
          static_assert(std::is_same_v<N, RemovalSummary::RestartNote>);
          return say("note.restart");
        }
      },
      note);
}
std::string Words::noteReduced(std::int64_t count) {
  return counted("note.reducedOne", "note.reduced", count);
}
std::string Words::allow() { return say("note.allow"); }
std::string Words::stillOpen(const Names& apps) {
  const std::string names = words::listText(apps);
  // Both texts take the joined names; only the sentence around them changes between one app and
  // several.
  return apps.size() == 1 ? say("note.stillOpen", names) : say("note.stillOpenMany", names);
}
std::string Words::couldNotRead(const Names& folders) {
  return say("note.unread", words::listText(folders));
}
std::string Words::networkLibrary() { return say("note.network"); }
std::string Words::leftOutNote(std::string_view app, Protection::Refusal refusal) {
  return say("note.leftOut", app, Words::refusal(refusal));
}
std::string Words::hiddenNote(std::string_view app) { return say("note.hidden", app); }

// Words a run by numbers alone, so it works even when no app names were kept. With one app its
// number is left out: 1 bundle and 3 files pass only the text for 3 items, while 2 bundles and 3
// files pass 2 and that text.
std::string Words::doneLine(const JournalRun& run) {
  const RunCounts counts = countsOf(run);
  const std::string files = items(counts.files);
  if (counts.apps == 0) return say("done.files", files);
  if (counts.apps == 1) return say("done.oneApp", files);
  return say("done.apps", counts.apps, files);
}

std::string Words::doneApps(const JournalRun& run) {
  const RunCounts counts = countsOf(run);
  // The named texts below need exactly one name for one app. If the run holds one bundle but no
  // name or several, the line falls back to `doneLine`, which also keeps `front()` away from an
  // empty list. Runs without an app have no name to show and take the same way out.
  if (counts.apps == 0 || (counts.apps == 1 && run.appNames.size() != 1)) return doneLine(run);
  if (counts.apps == 1) {
    const std::string& name = run.appNames.front();
    if (counts.files == 0) return say("done.appAlone", name);
    if (counts.files == 1) return say("done.appOne", name);
    return say("done.app", name, counts.files);
  }
  // With several apps the names are not read. One file has its own text without the number; 0
  // files goes to the last text, with 0 passed.
  if (counts.files == 1) return say("done.appsOne", counts.apps);
  return say("done.appsFiles", counts.apps, counts.files);
}

std::string Words::doneNotFreed() { return say("done.note"); }
// What stayed is tested first, so the lines saying that nothing is left are reached only when
// `stayed` is 0. Then exactly one name is shown, while an empty list or several names get the
// general line.
std::string Words::doneLeft(const Names& apps, std::int64_t stayed) {
  if (stayed == 1) return say("done.oneStayed");
  if (stayed != 0) return say("done.someStayed", stayed);
  if (apps.size() == 1) return say("done.nothingLeft", apps.front());
  return say("done.nothingLeftMany");
}
std::string Words::passwordNotGiven(std::string_view app, std::int64_t count) {
  return say("done.passwordNotGiven", app, count);
}
std::string Words::tryAgain() { return say("done.tryAgain"); }
std::string Words::itemsBack(std::int64_t count) {
  return counted("done.oneBack", "done.back", count);
}
std::string Words::runsKept(std::int64_t count) {
  return counted("line.runOne", "line.runs", count);
}

std::string Words::resetConfirmTitle(std::string_view app) {
  return say("reset.confirmTitle", app);
}
// Both values are worded before they go in: the item count with its singular or plural, the bytes
// as a readable size.
std::string Words::resetConfirmLine(std::int64_t items, std::int64_t bytes) {
  return say("reset.confirmLine", Words::items(items), words::bytesText(bytes));
}
std::string Words::removeSelfTitle(std::string_view name) { return say("self.confirmTitle", name); }
std::string Words::removeSelfLine() { return say("self.confirmLine"); }

// Builds one sentence from four finished texts, so a screen reader can speak the row as a whole.
// The kind and count come from the methods used for the visible texts, and the tick state from
// CrandleKit.
std::string Words::kindLabel(RemovalKind kind, std::int64_t count, std::int64_t bytes,
                             crandle::TickState ticked) {
  return say("ax.kind", Words::kind(kind), kindCount(count), words::bytesText(bytes),
             crandle::Copy::Ticks::state(ticked));
}
std::string Words::summaryLabel(std::string_view name, std::int64_t bytes, std::int64_t count) {
  return say("ax.summary", name, words::bytesText(bytes), count);
}

}  // namespace rimvale
