/*
 * Pairs dotted text keys with English defaults in a constant array, and turns a key literal into a
 * position in that array during compilation. Building a `WordKey` runs `indexOf` over `kWordTable`
 * and keeps the position found; `entry` later uses it to reach the row directly, so the running
 * program neither searches nor meets an unknown key. `WordCatalog::text` reads both halves of the
 * row: the key to look for a translation, the English as the default passed along with it. Rows
 * can be moved or added without touching the callers, because the sources name keys and not
 * positions.
 */
#ifndef TARVIK_RIMVALECORE_TEXT_WORD_TABLE_H_
#define TARVIK_RIMVALECORE_TEXT_WORD_TABLE_H_

// The one table of the removal tool's text keys with their English defaults, grouped by the
// key's first segment with each group's count. `Words` (words.h) names its keys through
// `WordKey`, which is checked while compiling: a key the table lacks does not compile.
//
// Defaults of texts with arguments are formats: "%@" takes a text, "%lld" an integer (written
// in ASCII digits without grouping), "%%" is one "%"; the arguments go in in their order.

#include <array>
#include <cstddef>
#include <string_view>

namespace rimvale {

// One row of the table, an aggregate filled by position: key first, English second. Both fields
// have the same type, so a row with the two swapped still compiles; it could then be found only
// under its English sentence, and each `WordKey` that names the intended key would stop compiling.
// The views own no characters. In the table they point at string literals, which last as long as
// the program, so a copied entry or a kept view stays valid. An entry built elsewhere from a
// temporary string would be left with dangling views.
struct WordEntry {
  // Used in two places: `indexOf` compares it while compiling, and `WordCatalog::text` passes it
  // to the kit as the name to look up in a translation. Renaming a key therefore takes a change in
  // this row, in the sources that name it and in the strings tables. The compiler catches a
  // forgotten source, but not a forgotten strings table, whose old entry is no longer found, so
  // the English shows instead. The dots have no effect on the lookup: `leftovers.gone.note` is a
  // key of its own and not a child of `leftovers.gone`.
  std::string_view key;      // dotted, the group first: "list.title"
  // Its placeholders are also the measure for translations, since an entry whose placeholders
  // differ from these is passed over. Changing `Version %@` to `Version %lld` thus means changing
  // the argument at the call and the translations with it. The caller's order follows the text:
  // `%@ and %lld of its files are in the Trash.` takes the name first, then the number. A percent
  // sign to be shown is doubled, so `Downloading %lld%%` with 42 reads "Downloading 42%".
  std::string_view english;  // the text when no translation has the key
};

// The array takes its length from the rows, so a new row needs no size changed, but the number in
// a group's comment is kept by hand. If a key stood in two rows, the later one would never be
// reached, and nothing here would report it. Long defaults are written as adjacent literals, which
// the compiler joins with nothing between them, so the space before a closing quote is part of the
// sentence. Pairs such as `items.one` and `items.count` suit `words::counted`: 1 gives "1 item", 3
// gives "3 items" and 0 gives "0 items". The singular there takes no argument.
inline constexpr std::array kWordTable = std::to_array<WordEntry>({
    // list (9)
    {"list.countOne", "1 app"},
    {"list.count", "%lld apps"},
    {"list.title", "Apps"},
    {"list.search", "Search apps"},
    {"list.loading", "Looking in your Applications folders"},
    {"list.counting", "Counting"},
    {"list.sizeUnknown", "Size not known"},
    {"list.clearSearch", "Clear Search"},
    {"list.tickedCount", "%lld ticked"},
    // items (4)
    {"items.one", "1 item"},
    {"items.count", "%lld items"},
    {"items.oneSize", "1 item, %@"},
    {"items.countSize", "%lld items, %@"},
    // sort (5)
    {"sort.name", "Name"},
    {"sort.size", "Size"},
    {"sort.lastOpened", "Last opened"},
    {"sort.lastUpdated", "Last updated"},
    {"sort.title", "Sort by"},
    // source (10)
    {"source.appStore", "App Store"},
    {"source.otherStore", "Another app store"},
    {"source.iPhone", "iPhone and iPad apps"},
    {"source.steam", "Steam games"},
    {"source.battleNet", "Battle.net games"},
    {"source.jetBrains", "JetBrains Toolbox"},
    {"source.addOn", "Add-ons and plug-ins"},
    {"source.browserExtension", "Browser extensions"},
    {"source.apple", "Apple"},
    {"source.other", "Downloaded"},
    // refusal (6)
    {"refusal.apple",
     "This is 1 of Apple's own apps, part of macOS. You can look at its files, but Rimvale "
     "won't move them."},
    {"refusal.unsignedAppleID",
     "This app's id is in Apple's range, but Apple didn't sign it, so Rimvale can't tell its "
     "files from macOS's. You can look at it, but Rimvale won't move it."},
    {"refusal.system",
     "This app is in the System folder, which macOS keeps as it is. You can only look at it."},
    {"refusal.ignored", "You hid this app from Rimvale. Show it again in Settings."},
    {"refusal.itself", "To remove Rimvale itself, use Remove Rimvale in the app menu."},
    {"refusal.notAnID",
     "This app's id is too short to tell its files from other apps' files. Rimvale shows only "
     "the app, and keeps it."},
    // opened (5)
    {"opened.today", "Opened today"},
    {"opened.yesterday", "Opened yesterday"},
    {"opened.days", "Opened %lld days ago"},
    {"opened.months", "Opened %lld months ago"},
    {"opened.years", "Opened %lld years ago"},
    // seen (2)
    {"seen.openNow", "Open now"},
    {"seen.openedRecently", "Opened recently"},
    // used (5)
    {"used.today", "Used today"},
    {"used.yesterday", "Used yesterday"},
    {"used.days", "Used %lld days ago"},
    {"used.months", "Used %lld months ago"},
    {"used.years", "Used %lld years ago"},
    // filter (1)
    {"filter.showApple", "Show Apple's apps"},
    // ignore (4)
    {"ignore.hide", "Hide from the List"},
    {"ignore.show", "Show"},
    {"ignore.title", "Hidden apps"},
    {"ignore.none", "No hidden apps."},
    // drop (2)
    {"drop.here", "Drop an app to see its files"},
    {"drop.notAnApp", "That's not an app. Drop an app from Finder."},
    // about (1)
    {"about.line", "Moves an app and the files it left to the Trash, after you've seen the list."},
    // detail (7)
    {"detail.finding", "Finding its files"},
    {"detail.version", "Version %@"},
    {"detail.showInFinder", "Show in Finder"},
    {"detail.quickLook", "Quick Look"},
    {"detail.open", "Open"},
    {"detail.tickAction", "Tick"},
    {"detail.pickNew", "Pick an app to uninstall it. Or drop one here."},
    // item (3)
    {"item.link", "Shortcut"},
    {"item.willMove", "Ticked, moves to the Trash"},
    {"item.willStay", "Not ticked, stays"},
    // privacy (2)
    {"privacy.link",
     "Review the permissions macOS gave this app in System Settings > Privacy & Security"},
    {"privacy.button", "Privacy & Security"},
    // self (4)
    {"self.remove", "Remove Rimvale"},
    {"self.detail", "Moves Rimvale, its settings and its removal log to the Trash."},
    {"self.confirmTitle", "Remove %@ and its files?"},
    {"self.confirmLine",
     "Rimvale quits, and its files go to the Trash. You can put them back from the Trash in "
     "Finder."},
    // reset (3)
    {"reset.done", "%@ is reset"},
    {"reset.confirmTitle", "Reset %@?"},
    {"reset.confirmLine",
     "Its settings, caches and data go to the Trash (%@, %@). The app stays, and you can put "
     "them back."},
    // fact (11)
    {"fact.cannotRunShort", "Can't run"},
    {"fact.cannotRun", "Can't run on this Mac"},
    {"fact.rosetta", "Runs through Rosetta"},
    {"fact.apple", "Signed by Apple"},
    {"fact.team", "Team %@"},
    {"fact.signed", "Signed"},
    {"fact.notarized", "Notarized"},
    {"fact.notNotarized", "Not notarized"},
    {"fact.adHoc", "Signed on this Mac only"},
    {"fact.unsigned", "Not signed"},
    {"fact.broken", "Signature doesn't check out"},
    // webapp (4)
    {"webapp.line", "Web app made in %@"},
    {"webapp.lineSite", "Web app made in %@ from %@"},
    {"webapp.badge", "Web app"},
    {"webapp.dataNote",
     "Its data stays in %@. To remove the web app from %@ as well, uninstall it there."},
    // preview (2)
    {"preview.note",
     "Nothing is erased. Everything goes to the Trash, and Put Back in Rimvale returns it."},
    {"preview.cancel", "Cancel"},
    // why (8)
    {"why.unticked", "Not ticked"},
    {"why.kept", "It belongs to more than this app, so it stays"},
    {"why.needsPassword", "Needs your password"},
    {"why.noTrash", "Its disk has no Trash, so it isn't touched"},
    {"why.refused", "A system folder, never moved"},
    {"why.clash", "Also another app's"},
    {"why.running", "Its app is still open"},
    {"why.holdsStaying", "Something inside it stays, so the folder stays too"},
    // finder (3)
    {"finder.notAllowed",
     "Rimvale isn't allowed to ask Finder. Turn it on in System Settings > Privacy & Security "
     "> Automation."},
    {"finder.cancelled", "You cancelled the password prompt"},
    {"finder.didNotMove", "Finder didn't move it"},
    // putBack (5)
    {"putBack.prompt", "Rimvale needs your Mac password to put back %@."},
    {"putBack.occupied", "Something else is there now, so it stayed in the Trash"},
    {"putBack.notInTrash", "No longer in the Trash"},
    {"putBack.failed", "macOS wouldn't move it back"},
    {"putBack.inFinder",
     "It moved with your password. Drag it back from the Trash in Finder, which asks for the "
     "password again"},
    // result (3)
    {"result.putBack", "Put Back"},
    {"result.done", "Done"},
    {"result.putBackDone", "Put back %@ where they were."},
    // log (7)
    {"log.title", "Removal Log"},
    {"log.empty", "Nothing removed yet."},
    {"log.putBack", "Already put back"},
    {"log.details", "What went and what stayed"},
    {"log.open", "Shown"},
    {"log.closed", "Hidden"},
    {"log.emptyLine", "Each removal shows here, with Put Back."},
    // skip (9)
    {"skip.changed", "Changed since you saw it, so it stayed"},
    {"skip.noLongerMatches", "It no longer matches this app, so Rimvale left it alone"},
    {"skip.notFound", "Already gone"},
    {"skip.noTrash", "Its disk has no Trash"},
    {"skip.refused", "Needs your password"},
    {"skip.failed", "macOS wouldn't move it"},
    {"skip.stillRunning", "The app is still open"},
    {"skip.couldNotStop", "Its background job would not stop, so its file stayed"},
    {"skip.stopped", "You stopped the move before it got here"},
    // fda (10)
    {"fda.title", "Let Rimvale look in every folder"},
    {"fda.why",
     "Apps keep some files where macOS lets only apps with Full Disk Access look, such as "
     "other apps' containers. Rimvale reads names, sizes and the settings files that name an "
     "app. Nothing leaves your Mac."},
    {"fda.without",
     "Without it, Rimvale still removes the app and what it can see. It names the folders it "
     "couldn't look in."},
    {"fda.reopen", "Turned it on and nothing changed? Quit and reopen Rimvale."},
    {"fda.reopenButton", "Quit and Reopen"},
    {"fda.notNow", "Not Now"},
    {"fda.continue", "Continue"},
    {"fda.turnOn", "Turn On"},
    {"fda.on", "Full Disk Access is on. Rimvale can look in every folder an app uses."},
    {"fda.off",
     "Full Disk Access is off. Rimvale removes what it can see and names the folders it "
     "couldn't look in."},
    // leftovers (8)
    {"leftovers.title", "Leftovers"},
    {"leftovers.searching", "Looking for leftovers"},
    {"leftovers.none", "No leftovers found."},
    {"leftovers.gone", "Apps that are gone"},
    {"leftovers.gone.note",
     "Ticked ones pass every check for a sure leftover. Look at the rest before you tick them."},
    {"leftovers.installers", "Installer files"},
    {"leftovers.installers.note",
     "Disk images and packages in Downloads and on the Desktop. None is ticked for you."},
    {"leftovers.noneLine", "No files left by apps that are gone."},
    // addons (1)
    {"addons.title", "Add-ons and plug-ins"},
    // addon (16)
    {"addon.viewOnly", "Part of macOS: view only"},
    {"addon.pane", "Settings pane"},
    {"addon.spotlight", "Spotlight importer"},
    {"addon.quickLook", "Quick Look preview"},
    {"addon.service", "Service"},
    {"addon.mail", "Mail plug-in"},
    {"addon.scripting", "Scripting addition"},
    {"addon.widget", "Widget"},
    {"addon.colorPicker", "Color picker"},
    {"addon.screenSaver", "Screen saver"},
    {"addon.inputMethod", "Input method"},
    {"addon.au", "Audio Unit"},
    {"addon.vst", "VST plug-in"},
    {"addon.vst3", "VST3 plug-in"},
    {"addon.clap", "CLAP plug-in"},
    {"addon.hal", "Audio driver"},
    // games (2)
    {"games.title", "Games"},
    {"games.launcherNote",
     "Rimvale moves the game's folder. %@ is not told, so it may still list the game until you "
     "remove it there too."},
    // ext (6)
    {"ext.title", "Browser extensions"},
    {"ext.safari", "A Safari extension inside the app. It goes with the app"},
    {"ext.oneProfile", "In 1 %@ profile"},
    {"ext.profiles", "In %lld %@ profiles"},
    {"ext.syncNote",
     "Quit %@ first. If you sign in to %@ with sync on, it may install the extension again. "
     "Remove it in %@ too to stop that."},
    {"ext.none", "No browser extensions found."},
    // trashWatch (6)
    {"trashWatch.title", "Apps dragged to the Trash"},
    {"trashWatch.toggle", "Offer to find an app's files when it goes to the Trash"},
    {"trashWatch.note",
     "A small background app starts at login and watches the Trash's top level, by name only. "
     "It shows 1 notification per app. Nothing moves until you review the list in Rimvale."},
    {"trashWatch.needsAccess",
     "Needs Full Disk Access: macOS lets only apps with it look in the Trash."},
    {"trashWatch.notice", "%@ is in the Trash"},
    {"trashWatch.body",
     "Its settings and other files are still on your Mac. Click to see them in Rimvale."},
    // reason (29)
    {"reason.theApp", "The app itself"},
    {"reason.exactID", "Named with the app's id, %@"},
    {"reason.declaredInside", "Named with %@, a part inside %@"},
    {"reason.longerID", "Named with %@, which starts with the app's id and no other app has"},
    {"reason.group", "The shared folder %@, and no other installed app uses it"},
    {"reason.sharedGroup", "Also used by %@"},
    {"reason.makerChild", "This app's part of the %@ folder. The rest of that folder stays"},
    {"reason.makerFolder", "The maker's folder holds files for its other apps"},
    {"reason.linkToBundle", "A shortcut to a tool inside the app. Only the shortcut moves"},
    {"reason.crashReport", "A crash report that names this app"},
    {"reason.iCloud", "The app's iCloud folder"},
    {"reason.documents", "Named like the app, in your own folders"},
    {"reason.anotherCopy", "Another copy of this app, at %@, still uses it"},
    {"reason.namedLike", "Named %@, like the app"},
    {"reason.installerFile", "Looks like the file the app was installed from"},
    {"reason.launchLabel", "Starts the job %@"},
    {"reason.programInside", "Starts a program inside the app"},
    {"reason.associatedID", "Says it belongs to this app"},
    {"reason.receiptListed", "Put here by the installer %@, and named with the app's id"},
    {"reason.receiptOnly", "Put here by the installer %@. Other apps may use it"},
    {"reason.appleData", "This holds the app's own data"},
    {"reason.leftover", "Named %@. No installed app has that id"},
    {"reason.knownApp", "Listed on the maker's own uninstall page, %@"},
    {"reason.systemExtension",
     "macOS removes this with the app. If it stays, switch it off in System Settings > General "
     "> Login Items & Extensions"},
    {"reason.dockTile", "The app's place in the Dock. The Dock restarts to drop it"},
    {"reason.installerOfInstalled", "An installer for %@, which is already installed"},
    {"reason.installerUnknown",
     "An installer or disk image no installed app is named after. Check it before you tick it"},
    {"reason.receiptRecord",
     "macOS's record that the installer %@ ran. Forgetting it can't be undone, so it isn't "
     "ticked"},
    {"reason.extensionIn", "The %@ extension in %@, %@"},
    // updates (76)
    {"updates.title", "Updates"},
    {"updates.setting",
     "Checking asks Apple and each app's own update feed about the apps you have. Apple gets "
     "the ids of your App Store apps. Each maker's server learns that its app is on this Mac. "
     "Updating downloads from that same maker, or from Homebrew for apps it installed. Rimvale "
     "checks only when you press Check Now."},
    {"updates.toggle", "Allow update checks"},
    {"updates.off", "Update checks are off. Nothing is sent."},
    {"updates.turnOnHint", "Off until you allow update checks below."},
    {"updates.notChecked", "Not checked yet."},
    {"updates.check", "Check Now"},
    {"updates.checkAgain", "Check Again"},
    {"updates.upToDate", "Every app Rimvale could check is up to date."},
    {"updates.foundOne", "1 update found"},
    {"updates.found", "%lld updates found"},
    {"updates.foundHintOne",
     "1 update found. Tick the apps you want, then update them in 1 click."},
    {"updates.foundHint",
     "%lld updates found. Tick the apps you want, then update them in 1 click."},
    {"updates.selfUpdatingOne",
     "1 app updates itself or has no update feed. Rimvale can't see its updates."},
    {"updates.selfUpdating",
     "%lld apps update themselves or have no update feed. Rimvale can't see their updates."},
    {"updates.noAnswerOne", "1 update feed didn't answer. Check again later."},
    {"updates.noAnswer", "%lld update feeds didn't answer. Check again later."},
    {"updates.offline", "Couldn't reach the internet. Check your connection, then check again."},
    {"updates.line", "%@ to %@"},
    {"updates.macOSRow", "A macOS update is waiting"},
    {"updates.update", "Update"},
    {"updates.updateApp", "Update %@"},
    {"updates.tryAgainFor", "Try %@ Again"},
    {"updates.copyCommand", "Copy Command"},
    {"updates.copyCommandFor", "Copy the Command for %@"},
    {"updates.copied", "Copied"},
    {"updates.button.macOS", "Update macOS"},
    {"updates.button.one", "Update 1 App"},
    {"updates.button.many", "Update %lld Apps"},
    {"updates.button.quitOne", "Quit %@ and Update"},
    {"updates.button.quitOneOf", "Quit %@ and Update %lld Apps"},
    {"updates.button.quitMany", "Quit %lld Apps and Update %lld Apps"},
    {"updates.barLine", "%@, %@ to download"},
    {"updates.note.appStore", "Opens %@ in the App Store. Press Update there."},
    {"updates.note.openApp", "Opens %@ to finish"},
    {"updates.note.brewTerminal", "Homebrew needs your password. Run the command in Terminal."},
    {"updates.note.macOS", "Opens Software Update to finish"},
    {"updates.step.downloading", "Downloading %lld%%"},
    {"updates.step.done", "Updated to %@"},
    {"updates.step.openedStore", "Opened the App Store"},
    {"updates.step.openedSettings", "Opened Software Update"},
    {"updates.step.openedApp", "Opened %@"},
    {"updates.step.waiting", "Waiting"},
    {"updates.step.checking", "Checking"},
    {"updates.step.installing", "Installing"},
    {"updates.step.stopped", "Stopped"},
    {"updates.fail.space",
     "Not enough free space for this download. Make %@ more room, then try again."},
    {"updates.fail.brew", "Homebrew couldn't update %@. It said: %@"},
    {"updates.fail.brewQuiet", "Homebrew couldn't update %@."},
    {"updates.fail.storeClosed", "The App Store didn't open. Open it yourself and choose Updates."},
    {"updates.fail.settingsClosed",
     "Software Update didn't open. Open System Settings, then General > Software Update."},
    {"updates.fail.appClosed", "%@ didn't open. Open it yourself to update it."},
    {"updates.fail.download", "The download stopped. Check your connection, then try again."},
    {"updates.fail.signature",
     "The download wasn't signed by %@'s maker, so Rimvale left it alone. Open %@ and update "
     "it there."},
    {"updates.fail.gatekeeper",
     "macOS didn't accept the download. Your %@ is unchanged. Open it to update from there."},
    {"updates.fail.older", "The download wasn't newer than what you have. Nothing changed."},
    {"updates.fail.unpack",
     "Couldn't open the download. Your %@ is unchanged, and its own updater can still update "
     "it."},
    {"updates.fail.wrongApp",
     "The download held a different app. Nothing changed. Open %@ to update it there."},
    {"updates.fail.stillOpen", "%@ is still open. Quit it, then update again."},
    {"updates.fail.blocked",
     "macOS blocked the change. Allow Rimvale in System Settings > Privacy & Security > App "
     "Management, then try again."},
    {"updates.fail.move", "Couldn't put the new version in place. Your %@ is back as it was."},
    {"updates.fail.timeout", "This took too long, so Rimvale stopped. Try again."},
    {"updates.done.figureOne", "1 app"},
    {"updates.done.figure", "%lld apps"},
    {"updates.done.one", "1 app updated."},
    {"updates.done.line", "%lld apps updated."},
    {"updates.done.storeOne", "1 is waiting in the App Store."},
    {"updates.done.storeNamed", "%@ is open in the App Store. Press Update there."},
    {"updates.done.store", "%lld are waiting in the App Store."},
    {"updates.done.openedOne", "1 app opened to finish its update."},
    {"updates.done.opened", "%lld apps opened to finish their updates."},
    {"updates.done.none", "Nothing changed."},
    {"updates.brewStaysOne", "1 app Homebrew updated stays on its new version."},
    {"updates.brewStays", "%lld apps Homebrew updated stay on their new versions."},
    {"updates.putBackOne", "The old version of 1 app is back."},
    {"updates.putBack", "The old versions of %lld apps are back."},
    // busy (9)
    {"busy.updates", "Asking about updates"},
    {"busy.updating", "Updating %lld of %lld"},
    {"busy.movingOne", "Moving 1 item to the Trash"},
    {"busy.moving", "Moving %lld items to the Trash"},
    {"busy.puttingBack", "Putting items back"},
    {"busy.leftovers", "Looking for files left by apps that are gone"},
    {"busy.quitting", "Quitting %@"},
    {"busy.uninstalling", "Uninstalling %@"},
    {"busy.uninstallingMany", "Uninstalling %lld apps"},
    // area (5)
    {"area.apps", "Apps"},
    {"area.leftovers", "Leftovers"},
    {"area.updates", "Updates"},
    {"area.log", "Log"},
    {"area.extensions", "Extensions"},
    // flow (1)
    {"flow.back", "Back"},
    // menu (7)
    {"menu.find", "Find"},
    {"menu.list", "List"},
    {"menu.go", "Go"},
    {"menu.uninstall", "Uninstall"},
    {"menu.tickAllShown", "Tick All Shown"},
    {"menu.untickAll", "Untick All"},
    {"menu.sortBy", "Sort by %@"},
    // show (6)
    {"show.menu", "Show"},
    {"show.all", "All Apps"},
    {"show.lately", "Not Opened Lately"},
    {"show.from", "From"},
    {"show.maker", "Maker"},
    {"show.withCount", "%@ (%lld)"},
    // card (6)
    {"card.open", "Show"},
    {"card.sizing", "Still adding up sizes"},
    {"card.leftovers", "Left by apps you removed"},
    {"card.unused", "Not opened in 3 months"},
    {"card.copiesShort", "More than 1 copy"},
    {"card.remove", "Remove"},
    // action (17)
    {"action.putBackLast", "Put Back Last Removal"},
    {"action.showInLog", "Show in Removal Log"},
    {"action.forceQuitUninstall", "Force Quit and Uninstall"},
    {"action.skipOpen", "Skip Open Apps"},
    {"action.removeExtension", "Remove 1 Extension"},
    {"action.removeExtensions", "Remove %lld Extensions"},
    {"action.quitRemoveExtensions", "Quit %@ and Remove %lld"},
    {"action.removeLeftover", "Remove 1 Leftover"},
    {"action.removeLeftovers", "Remove %lld Leftovers"},
    {"action.uninstallApp", "Uninstall %@"},
    {"action.uninstallOne", "Uninstall 1 App"},
    {"action.uninstallApps", "Uninstall %lld Apps"},
    {"action.quitUninstall", "Quit %@ and Uninstall"},
    {"action.quitOneUninstallMany", "Quit 1 App and Uninstall %lld"},
    {"action.quitUninstallMany", "Quit %lld Apps and Uninstall %lld"},
    {"action.reset", "Reset %@"},
    {"action.uninstall", "Uninstall"},
    // sure (6)
    {"sure.titleOneApp", "Move %@ left by 1 removed app to the Trash?"},
    {"sure.title", "Move %@ left by %lld removed apps to the Trash?"},
    {"sure.line", "%@. You can put them back."},
    {"sure.app", "%@: %@"},
    {"sure.nothing", "Nothing ticked can move right now."},
    {"sure.none",
     "No leftovers are sure enough to remove in 1 click. Open Leftovers to look at the rest."},
    // quit (3)
    {"quit.moving", "Rimvale is still moving %@. Quit anyway?"},
    {"quit.keepGoing", "Keep Going"},
    {"quit.anyway", "Quit Anyway"},
    // summary (15)
    {"summary.one", "%@ and 1 file that belongs to it"},
    {"summary.alone", "%@ and nothing else. It left no other files."},
    {"summary.line", "%@ and %lld files that belong to it"},
    {"summary.batchOne", "1 file that belongs to them"},
    {"summary.batch", "%lld files that belong to them"},
    {"summary.batchTitle", "%lld apps, %@"},
    {"summary.maybe", "Might also be %@'s"},
    {"summary.maybeHint",
     "These carry the app's name, but nothing shows they belong to it. Tick the ones to "
     "remove."},
    {"summary.see", "See what's removed"},
    {"summary.hide", "Hide what's removed"},
    {"summary.stays", "What stays (%lld)"},
    {"summary.lock", "Needs your password"},
    {"summary.more", "More"},
    {"summary.about", "About This App…"},
    {"summary.reset", "Reset %@…"},
    // kind (9)
    {"kind.app", "The app"},
    {"kind.settings", "Settings"},
    {"kind.caches", "Caches and logs"},
    {"kind.support", "Support files"},
    {"kind.background", "Background items"},
    {"kind.plugIns", "Plug-ins and extensions"},
    {"kind.installer", "Installer records"},
    {"kind.countOne", "1 file"},
    {"kind.count", "%lld files"},
    // stays (6)
    {"stays.installerRecord", "Installer record (needs your password)"},
    {"stays.alsoUsed", "Also used by %@"},
    {"stays.anotherCopy", "Another copy of %@ still uses it"},
    {"stays.kept", "It belongs to more than this app, so it stays"},
    {"stays.removeToo", "Remove It Too"},
    {"stays.loginRow",
     "Its row in Login Items & Extensions. macOS removes it later. It's switched off."},
    // note (15)
    {"note.open", "%@ is open. Rimvale quits it first."},
    {"note.openMany", "%lld of these are open. Rimvale quits them first."},
    {"note.passwordOne", "macOS asks for your password once. 1 file is in a system folder."},
    {"note.password", "macOS asks for your password once. %lld files are in system folders."},
    {"note.systemPart", "macOS turns off %@'s system extension when the app goes."},
    {"note.restart", "1 part keeps running until you restart."},
    {"note.reducedOne",
     "Rimvale couldn't look in 1 folder. Allow Full Disk Access to find everything."},
    {"note.reduced",
     "Rimvale couldn't look in %lld folders. Allow Full Disk Access to find everything."},
    {"note.allow", "Allow"},
    {"note.stillOpen", "%@ is still open. It may be asking you to save."},
    {"note.stillOpenMany", "%@ are still open. They may be asking you to save."},
    {"note.unread", "Couldn't read %@ in time. What's in there isn't shown."},
    {"note.network",
     "Your Library is on a network disk, so Rimvale doesn't look for leftovers there by "
     "itself."},
    {"note.leftOut", "%@ stays. %@"},
    {"note.hidden", "%@ is hidden."},
    // done (17)
    {"done.files", "%@ are in the Trash."},
    {"done.oneApp", "1 app and %@ are in the Trash."},
    {"done.apps", "%lld apps and %@ are in the Trash."},
    {"done.appAlone", "%@ is in the Trash."},
    {"done.appOne", "%@ and 1 of its files are in the Trash."},
    {"done.app", "%@ and %lld of its files are in the Trash."},
    {"done.appsOne", "%lld apps and 1 file are in the Trash."},
    {"done.appsFiles", "%lld apps and %lld files are in the Trash."},
    {"done.note", "They stay on your Mac until you empty the Trash."},
    {"done.oneStayed", "1 thing stayed."},
    {"done.nothingLeft", "Nothing of %@ is left."},
    {"done.nothingLeftMany", "Nothing of them is left."},
    {"done.someStayed", "%lld things stayed."},
    {"done.passwordNotGiven",
     "%@ is in the Trash. %lld files in system folders stayed because the password wasn't "
     "given."},
    {"done.tryAgain", "Try Again"},
    {"done.oneBack", "1 item back"},
    {"done.back", "%lld items back"},
    // line (2)
    {"line.runOne", "1 removal kept"},
    {"line.runs", "%lld removals kept"},
    // ax (2)
    {"ax.kind", "%@, %@, %@, %@"},
    {"ax.summary", "%@, %@, %lld files will be removed"},
});

// A key of `kWordTable`, found while compiling: `WordKey("list.title")`.
class WordKey {
 public:
  // It is not `explicit`, so a literal converts by itself where a `WordKey` is expected, as in
  // `say("list.title")`. The conversion is done by the compiler and needs a constant argument: a
  // key read at run time or joined from parts in a `std::string` is rejected. Code that picks a
  // text at run time picks among finished `WordKey` values instead, as `words::counted` does with
  // its two and `words::sayCase` with its array. As a declared constructor it also rules out a
  // default `WordKey`, so a `std::array` of keys with too few initializers does not compile.
  consteval WordKey(const char* key) : index_(indexOf(key)) {}  // NOLINT: keys are written as text

  // Gives a reference into the constant array and not a copy, so the result stays valid after the
  // `WordKey` itself is gone, even when that was a temporary. `operator[]` is not asked to check
  // the range; the line leans on `index_` having come from `indexOf`, directly or through a copied
  // `WordKey`. As an example, `list.title` is the third row, so its index is 2 and
  // `entry().english` is "Apps".
  const WordEntry& entry() const { return kWordTable[index_]; }

 private:
  // Answers with a row's position or does not compile, so there is no "not found" value that the
  // constructor or a caller would have to test. The parameter is a `std::string_view` so that `==`
  // compares characters; two `const char*` would be compared by address. The conversion from the
  // constructor's pointer reads up to the terminating zero. Being `consteval`, the search costs
  // compile time only, and no copy of it is called in the running program.
  static consteval std::size_t indexOf(std::string_view key) {
    // The bound is the array's own size, so added rows are covered without a change here, and the
    // highest position tested is `size() - 1`, which keeps each returned value in range for
    // `entry`. A key near the end costs the most: `ax.summary`, in the last row, is compared with
    // all rows before its own. Compilers cap the work of one constant evaluation, and the length
    // of the table counts toward that cap. Sorting the rows would gain nothing with this loop,
    // which does not depend on their order.
    for (std::size_t index = 0; index < kWordTable.size(); ++index) {
      // Views are equal only when both length and characters agree, upper and lower case included,
      // so a shared beginning is not a match. Looking for `list.count` passes row 0,
      // `list.countOne`, and returns 1 from the next row. Returning at once also means that the
      // first of two equal keys wins.
      if (kWordTable[index].key == key) return index;
    }
    // Reached only when the loop has passed the last row without a match. A constant expression
    // may not evaluate a `throw`, so the `WordKey` being built is refused by the compiler, and
    // nothing is thrown at run time. `WordKey("list.titel")`, for instance, equals no row and
    // stops the build at the place where it is written. Returning a number here instead would let
    // the misspelling through: 0 would show "1 app" for it, and `kWordTable.size()` would make
    // `entry` read past the end of the array.
    throw "the key is not in kWordTable";
  }

  // A position in `kWordTable`, below its size from construction on. It is no lasting id: one row
  // inserted at the top moves `list.title` from 2 to 3. For that reason it should not be saved or
  // sent to another build, and sources that include this header have to be rebuilt together when
  // the table changes; the key text is the part that can be kept. Copying a `WordKey` copies just
  // this number, which makes passing one by value cheap, as `WordCatalog::text` and `words::say`
  // do.
  std::size_t index_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_TEXT_WORD_TABLE_H_
