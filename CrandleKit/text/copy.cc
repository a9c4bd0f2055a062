/*
 * Builds the user-facing texts declared in `Copy`. A text goes to kitText as a dotted key plus an
 * English default; where it has %@ or %lld placeholders, a braced list supplies one argument per
 * placeholder, in the order of the English text. Counts go in as std::int64_t, while lists, dates
 * and percentages are first turned into strings by `Formatting` and then fill a %@. A few texts
 * skip the lookup and are put together directly. Nothing here keeps a built text, so a caller asks
 * again when the language or a value changes.
 */
#include "CrandleKit/text/copy.h"

#include <array>
#include <utility>

#include "CrandleKit/text/formatting.h"
#include "base/text.h"

namespace crandle {
namespace {

// Makes an owned string for an argument list, so the list never holds a view into the caller's
// memory. The lists can mix such strings with std::int64_t values, as `Diagnostics::footer` does.
std::string textArg(std::string_view text) { return std::string(text); }

// One row of the key table. The two views are never freed or copied into storage, so they must
// point at string literals.
struct KeyName {
  std::uint16_t code;
  std::string_view key;
  std::string_view english;
};

// Searched from the top by `Keys::name`, so the order by code is for readers and isn't relied on.
// Codes must stay unique, because the first match wins. The array size must equal the number of
// rows: a larger size would add zeroed rows, and key code 0 would then match one of them and get
// an empty name. Return (36) and Enter (76) are separate keys, as are Delete (51) and Forward
// Delete (117).
constexpr std::array<KeyName, 15> kKeyNames{{
    {36, "key.return", "Return"},
    {48, "key.tab", "Tab"},
    {49, "key.space", "Space"},
    {51, "key.delete", "Delete"},
    {53, "key.escape", "Escape"},
    {76, "key.enter", "Enter"},
    {115, "key.home", "Home"},
    {116, "key.pageUp", "Page Up"},
    {117, "key.forwardDelete", "Forward Delete"},
    {119, "key.end", "End"},
    {121, "key.pageDown", "Page Down"},
    {123, "key.left", "Left Arrow"},
    {124, "key.right", "Right Arrow"},
    {125, "key.down", "Down Arrow"},
    {126, "key.up", "Up Arrow"},
}};

}  // namespace

// Hands out a reference to the shared bundle; the caller doesn't own it.
const KitBundle& Copy::bundle() { return KitBundle::shared(); }

std::string Copy::on() { return kitText("switch.on", "On"); }
std::string Copy::off() { return kitText("switch.off", "Off"); }
std::string Copy::Settings::tabGeneral() { return kitText("settings.tab.general", "General"); }
std::string Copy::Settings::tabAbout() { return kitText("settings.tab.about", "About"); }
std::string Copy::Settings::openAtLogin() {
  return kitText("settings.openAtLogin", "Open at login");
}
std::string Copy::Settings::needsApproval() {
  return kitText("settings.needsApproval",
                 "Approve it in System Settings > Login Items & Extensions.");
}
std::string Copy::Settings::openLoginItems() {
  return kitText("settings.openLoginItems", "Open Login Items & Extensions");
}
std::string Copy::Settings::loginFailed() {
  return kitText(
      "settings.loginFailed",
      "Couldn't change this. Try again from System Settings > Login Items & Extensions.");
}
std::string Copy::Settings::updates() { return kitText("settings.updates", "Updates"); }
// States a schedule and a promise to ask, so it has to change together with the update checker's
// behaviour.
std::string Copy::Settings::updatesDetail() {
  return kitText("settings.updatesDetail", "Checks once a day and asks before installing.");
}
std::string Copy::Settings::updatesNotSetUp() {
  return kitText("settings.updatesNotSetUp", "Updates aren't set up in this build yet.");
}
std::string Copy::Settings::checkForUpdates() {
  return kitText("settings.checkForUpdates", "Check for Updates");
}
std::string Copy::Settings::download() { return kitText("settings.download", "Download"); }
// `stuck` quotes this label word for word inside its own sentence. Change both together, in every
// language, or the instruction names a button that isn't there.
std::string Copy::Permission::openSettings() {
  return kitText("permission.open", "Open System Settings");
}
std::string Copy::Permission::quitAndReopen() {
  return kitText("permission.quitReopen", "Quit and Reopen");
}
std::string Copy::Permission::waiting() {
  return kitText("permission.waiting", "Waiting for the switch");
}
std::string Copy::Permission::granted() { return kitText("permission.granted", "Turned on"); }
std::string Copy::Shortcuts::recording() { return kitText("shortcut.recording", "Type the keys"); }
std::string Copy::Shortcuts::notSet() { return kitText("shortcut.notSet", "Not set"); }
// Names three modifiers. Shift is left out here although `Keys::shift` has a word for it.
std::string Copy::Shortcuts::needsModifier() {
  return kitText("shortcut.needsModifier", "Add Control, Option or Command");
}
std::string Copy::Shortcuts::clear() { return kitText("shortcut.clear", "Clear shortcut"); }
// Describes what Escape and Delete do while recording, so the recorder's handling of those two
// keys must agree with it.
std::string Copy::Shortcuts::help() {
  return kitText("shortcut.help", "Click, then press the keys. Escape cancels, Delete clears.");
}
std::string Copy::Shortcuts::system() {
  return kitText("shortcut.system", "macOS uses these keys too.");
}
std::string Copy::Ticks::tickAllShown() { return kitText("tick.allShown", "Tick All Shown"); }
// The key is "tick.none", not the method's name. Several keys differ from their methods in this
// way, so search the bundle by the key and not by the method.
std::string Copy::Ticks::untickAll() { return kitText("tick.none", "Untick All"); }
std::string Copy::Ticks::untickAllShown() { return kitText("tick.noneShown", "Untick All Shown"); }
std::string Copy::Doing::cancel() { return kitText("doing.cancel", "Cancel"); }
// `Menus::undo` has the same English word under "menu.undo". Separate keys let a language use
// different words for a button and a menu item.
std::string Copy::Doing::undo() { return kitText("doing.undo", "Undo"); }
std::string Copy::Doing::stop() { return kitText("doing.stop", "Stop"); }
std::string Copy::Flow::working() { return kitText("flow.working", "In progress"); }
// One of three "Copy" texts, next to "menu.copy" and "diagnostics.copy". Changing one leaves the
// other two as they are.
std::string Copy::Flow::copy() { return kitText("flow.copy", "Copy"); }
std::string Copy::Flow::putBack() { return kitText("flow.putBack", "Put Back"); }
std::string Copy::Flow::changedMind() { return kitText("flow.changedMind", "Changed your mind?"); }
std::string Copy::Tools::more() { return kitText("tools.more", "More"); }
std::string Copy::MenuBar::showIcon() {
  return kitText("menubar.showIcon", "Show in the menu bar");
}
std::string Copy::Find::prompt() { return kitText("find.prompt", "Search"); }
std::string Copy::Find::nothingMatches() { return kitText("find.nothing", "Nothing matches"); }
std::string Copy::Find::nothingMatchesLine() {
  return kitText("find.nothingLine", "Try fewer letters, or clear the search to see every row.");
}
std::string Copy::Find::clearSearch() { return kitText("find.clear", "Clear Search"); }
// Ends in the single ellipsis character, not three full stops.
std::string Copy::Menus::settings() { return kitText("menu.settings", "Settings…"); }
std::string Copy::Menus::edit() { return kitText("menu.edit", "Edit"); }
std::string Copy::Menus::undo() { return kitText("menu.undo", "Undo"); }
std::string Copy::Menus::redo() { return kitText("menu.redo", "Redo"); }
std::string Copy::Menus::cut() { return kitText("menu.cut", "Cut"); }
std::string Copy::Menus::copy() { return kitText("menu.copy", "Copy"); }
std::string Copy::Menus::paste() { return kitText("menu.paste", "Paste"); }
std::string Copy::Menus::selectAll() { return kitText("menu.selectAll", "Select All"); }
std::string Copy::Menus::find() { return kitText("menu.find", "Find"); }
std::string Copy::Menus::window() { return kitText("menu.window", "Window"); }
std::string Copy::Menus::minimize() { return kitText("menu.minimize", "Minimize"); }
std::string Copy::Menus::close() { return kitText("menu.close", "Close"); }
std::string Copy::Menus::help() { return kitText("menu.help", "Help"); }
// The four modifiers have their own methods and no rows in kKeyNames, so `name` doesn't find them
// by key code.
std::string Copy::Keys::control() { return kitText("key.control", "Control"); }
std::string Copy::Keys::option() { return kitText("key.option", "Option"); }
std::string Copy::Keys::shift() { return kitText("key.shift", "Shift"); }
std::string Copy::Keys::command() { return kitText("key.command", "Command"); }
std::string Copy::Diagnostics::button() { return kitText("diagnostics.button", "Send a report"); }
std::string Copy::Diagnostics::title() {
  return kitText("diagnostics.title", "Report for support");
}
std::string Copy::Diagnostics::lead() {
  return kitText("diagnostics.lead",
                 "This is everything the email carries. Nothing is sent until you send it.");
}
std::string Copy::Diagnostics::openInMail() {
  return kitText("diagnostics.openInMail", "Open in Mail");
}
std::string Copy::Diagnostics::copy() { return kitText("diagnostics.copy", "Copy"); }
std::string Copy::Diagnostics::cancel() { return kitText("diagnostics.cancel", "Cancel"); }
// Chooses between two complete sentences instead of cutting one up, so a translator gets whole
// sentences. With an empty address the %@ version would end in "send it to .", which is why the
// test comes first.
std::string Copy::Diagnostics::noMail(std::string_view email) {
  if (email.empty())
    return kitText("diagnostics.noMail.noAddress",
                   "No mail program answered. Copy the report to send it yourself.");
  return kitText("diagnostics.noMail",
                 "No mail program answered. Copy the report and send it to %@.", {textArg(email)});
}

std::string Copy::Diagnostics::homeFolder() {
  return kitText("diagnostics.homeFolder", "[home folder]");
}

std::string Copy::Diagnostics::macFolder() {
  return kitText("diagnostics.macFolder", "[Mac folder]");
}

// Both numbers are shown as given, with no range check: step 2 and steps 5 give "Step 2 of 5".
std::string Copy::stepOf(std::int64_t step, std::int64_t steps) {
  return kitText("onboarding.stepOf", "Step %lld of %lld", {step, steps});
}

// The sentence comes from the bundle and the date from `Formatting::longDate`, already written in
// the formatting locale. With that locale at en_US, day 1 gives "Released January 2, 1970".
std::string Copy::Updates::released(ReleaseDay day) {
  return kitText("updates.released", "Released %@", {Formatting::longDate(day.daysSince1970)});
}

std::string Copy::Settings::version(std::string_view version) {
  return kitText("settings.version", "Version %@", {textArg(version)});
}

// Makes a promise about network use. A feature that goes online for another reason makes this text
// untrue and has to change it.
std::string Copy::Settings::privacy(std::string_view productName) {
  return kitText("settings.privacy",
                 "Nothing leaves your Mac. %@ goes online only to look for updates and list the "
                 "other apps in the vaskel.",
                 {textArg(productName)});
}
// The `Product` overloads in this struct just pick the field and forward, so key and wording stand
// in one place.
std::string Copy::Settings::privacy(const Product& product) { return privacy(product.name); }

std::string Copy::Settings::siteLink(std::string_view productName) {
  return kitText("settings.siteLink", "%@ on the web", {textArg(productName)});
}
std::string Copy::Settings::siteLink(const Product& product) { return siteLink(product.name); }

std::string Copy::Settings::supportLine(std::string_view email) {
  return kitText("settings.supportLine", "Questions? Write to %@.", {textArg(email)});
}

std::string Copy::Settings::otherApps(std::string_view vaskelName) {
  return kitText("settings.otherApps", "Other apps in %@", {textArg(vaskelName)});
}
// Passes `vaskelName`, not `name`: the sentence is about where the other apps are found.
std::string Copy::Settings::otherApps(const Product& product) {
  return otherApps(product.vaskelName);
}

std::string Copy::Settings::getAllInVaskel(std::string_view vaskelName) {
  return kitText("settings.getAllInVaskel", "Get them all in %@", {textArg(vaskelName)});
}
std::string Copy::Settings::getAllInVaskel(const Product& product) {
  return getAllInVaskel(product.vaskelName);
}

// A fixed name, the same in every language.
std::string Copy::Settings::seller() { return "Velquarin LLC"; }

// Joined in code, so the word "support" stays English whatever the user's language: "Example"
// gives "Example support".
std::string Copy::Settings::supportSubject(std::string_view productName) {
  return std::string(productName) + " support";
}
std::string Copy::Settings::supportSubject(const Product& product) {
  return supportSubject(product.name);
}

// The parameter type needs the `crandle::` prefix, since inside this struct a plain `Permission`
// means `Copy::Permission`. The pane's entries are inserted as they stand: "Privacy & Security"
// and "Accessibility" give "Go to Privacy & Security > Accessibility."
std::string Copy::Permission::goTo(const crandle::Permission& permission) {
  return kitText("permission.goTo", "Go to %@.", {base::joined(permission.pane, " > ")});
}

std::string Copy::Permission::turnOn(std::string_view productName) {
  return kitText("permission.turnOn", "Turn on %@ in the list.", {textArg(productName)});
}

std::string Copy::Permission::notListed(std::string_view productName) {
  return kitText("permission.notListed",
                 "Not in the list? Click + under it and choose %@ from Applications.",
                 {textArg(productName)});
}

std::string Copy::Permission::stuck(std::string_view productName) {
  return kitText("permission.stuck",
                 "Switched on, but %@ doesn't see it? Click %@ in the list, click \u2212 under "
                 "it, then press Open System Settings again.",
                 {textArg(productName), textArg(productName)});
}

// Differs from `stuck` in its last step: it has the user add the app with + straight away instead
// of going through Open System Settings. That names the app a third time, hence three arguments.
std::string Copy::Permission::stuckAddAgain(std::string_view productName) {
  return kitText("permission.stuckAddAgain",
                 "Switched on, but %@ doesn't see it? Click %@ in the list, click \u2212 under "
                 "it, then click + and choose %@ again.",
                 {textArg(productName), textArg(productName), textArg(productName)});
}

// Uses `shortName` to keep the title brief: the id "accessibility" gives "Allow Accessibility
// again".
std::string Copy::Permission::againTitle(const crandle::Permission& permission) {
  return kitText("permission.againTitle", "Allow %@ again", {shortName(permission)});
}

// Argument order matters: both placeholders are %@, so swapping the two would still compile but
// say that the permission had the app.
std::string Copy::Permission::againDetail(std::string_view productName,
                                          const crandle::Permission& permission) {
  return kitText("permission.againDetail",
                 "%@ had %@ before, and it's off now. macOS can turn it off after an update or "
                 "a change in System Settings.",
                 {textArg(productName), shortName(permission)});
}

// Compares ids exactly, including case. A new permission works without a branch here, but then
// shows its last pane entry untranslated; add a branch and a key to have it translated.
std::string Copy::Permission::shortName(const crandle::Permission& permission) {
  if (permission.id == "screenRecording") {
    return kitText("permission.short.screenRecording", "Screen Recording");
  }
  if (permission.id == "accessibility") {
    return kitText("permission.short.accessibility", "Accessibility");
  }
  if (permission.id == "fullDiskAccess") {
    return kitText("permission.short.fullDiskAccess", "Full Disk Access");
  }
  return name(permission);
}

// The empty test must come first, because calling back() on an empty vector is undefined
// behaviour.
std::string Copy::Permission::name(const crandle::Permission& permission) {
  return permission.pane.empty() ? permission.id : permission.pane.back();
}

// The names become one string before the lookup, so a single %@ holds any number of them. In
// en_US, "Notes" and "Mail" give "Also set for Notes and Mail."
std::string Copy::Shortcuts::sameAs(const std::vector<std::string>& names) {
  return kitText("shortcut.sameAs", "Also set for %@.", {Formatting::list(names)});
}

// There's no default case, so a compiler can warn when a new `TickState` isn't handled. `mixed`
// leaves the switch for the return below it, which also gives a value outside the three cases a
// text.
std::string Copy::Ticks::state(TickState state) {
  switch (state) {
    case TickState::on:
      return kitText("tick.on", "Ticked");
    case TickState::off:
      return kitText("tick.off", "Not ticked");
    case TickState::mixed:
      break;
  }
  return kitText("tick.mixed", "Some ticked");
}

// Built in two steps: the finished count becomes the first argument of a second text that adds the
// size. 3, 10 and "1.2 MB" give "3 of 10 ticked, 1.2 MB"; without a size the result is "3 of 10
// ticked".
std::string Copy::Ticks::count(std::int64_t ticked, std::int64_t total,
                               const std::optional<std::string>& size) {
  std::string counted = kitText("tick.count", "%lld of %lld ticked", {ticked, total});
  if (!size) return counted;
  // `counted` can be moved, as nothing reads it after this. The size is copied, since it belongs
  // to the caller.
  return kitText("tick.countSize", "%@, %@", {std::move(counted), *size});
}

std::string Copy::Ticks::selected(std::int64_t count) {
  return kitText("tick.selected", "%lld selected", {count});
}

std::string Copy::Doing::showFolder(std::string_view item) {
  return kitText("doing.showFolder", "Show %@ in Finder", {textArg(item)});
}

// The percent sign comes from `Formatting::percent`, which places it as the locale wants, so the
// text has a plain %@. 45 gives "45% done" in en_US.
std::string Copy::Flow::busy(std::int64_t percent) {
  return kitText("flow.busy", "%@ done", {Formatting::percent(percent)});
}

// With the number after a label, the English reads correctly for 1 as well as for 3 and needs no
// plural form.
std::string Copy::Flow::skipped(std::int64_t count) {
  return kitText("flow.skipped", "Skipped: %lld", {count});
}

std::string Copy::Tools::holds(const std::vector<std::string>& names) {
  return Formatting::list(names);
}

// Covers two states only: anything not paused reads as needing attention. Call it just for an icon
// that is in one of them.
std::string Copy::MenuBar::marked(std::string_view text, bool paused) {
  if (paused) return kitText("menubar.paused", "%@, paused", {textArg(text)});
  return kitText("menubar.attention", "%@, needs attention", {textArg(text)});
}

std::string Copy::MenuBar::showIconDetail(std::string_view appName) {
  return kitText("menubar.showIconDetail",
                 "Open %@ again from Applications to get back here while it's hidden.",
                 {textArg(appName)});
}

// Drops the total when nothing is filtered out: 12 of 12 gives "12 shown", 3 of 12 gives "3 of 12
// shown", and an empty list gives "0 shown".
std::string Copy::Find::shown(std::int64_t shown, std::int64_t total) {
  if (shown == total) return kitText("find.shownAll", "%lld shown", {shown});
  return kitText("find.shownOf", "%lld of %lld shown", {shown, total});
}

std::string Copy::Menus::quit(std::string_view appName) {
  return kitText("menu.quit", "Quit %@", {textArg(appName)});
}

// The app's name sits inside a looked-up text, not in front of `help`, so a translation can put
// the name elsewhere.
std::string Copy::Menus::helpFor(std::string_view appName) {
  return kitText("menu.helpFor", "%@ Help", {textArg(appName)});
}

// Scans the table and looks the name up on each call. Nothing comes back for a code without a row,
// such as a letter key, so the caller needs another way to show those.
std::optional<std::string> Copy::Keys::name(std::uint16_t keyCode) {
  for (const KeyName& entry : kKeyNames) {
    if (entry.code == keyCode) return kitText(entry.key, entry.english);
  }
  return std::nullopt;
}

// The address fills the first %@ and the product name the second. The text lists what the report
// contains, so it must be kept true when the report's contents change.
std::string Copy::Diagnostics::caption(std::string_view email, std::string_view productName) {
  return kitText("diagnostics.caption",
                 "Opens an email to %@ with the app version, your Mac model and %@'s own log "
                 "since it last opened. You see it first. No names and no file names.",
                 {textArg(email), textArg(productName)});
}

// The 200 is written here, not read from the code that gathers the log, so a new limit there has
// to be repeated here. The braces make it a std::int64_t, the type the other %lld arguments have.
std::string Copy::Diagnostics::footer(std::string_view appName) {
  return kitText("diagnostics.footer",
                 "Log since %@ last opened, newest last, up to %lld lines. This Mac's name is "
                 "left out.",
                 {textArg(appName), std::int64_t{200}});
}

// The views are turned into strings first because the + chain needs std::string operands.
// "Example", "1.4" and "212" give "Example report 1.4 (212)".
std::string Copy::Diagnostics::subject(std::string_view app, std::string_view version,
                                       std::string_view build) {
  return std::string(app) + " report " + std::string(version) + " (" + std::string(build) + ")";
}

}  // namespace crandle
