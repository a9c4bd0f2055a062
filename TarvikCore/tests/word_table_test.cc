// The key table: exactly the catalog's keys with their English defaults, as the screens' words
// were written; the counts of its groups; which keys share a default.

#include "TarvikCore/text/word_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {
namespace {

// Every key with its English default, one "key = default" a line, by the screens they serve.
constexpr std::string_view kTypedTable = R"table(
# Areas, empty states and levels
area.status = Status
area.scan = Scan
area.startup = Startup
area.access = Access
area.held = Held
area.log = Log
empty.status.title = Nothing checked yet
empty.status.line = Tarvik looks at what starts by itself and checks files against rules for known Mac malware.
empty.scan.title = No scan yet
empty.scan.line = A Quick Scan looks where malware usually hides. A Full Scan reads every file that can run.
empty.startup.title = Nothing listed yet
empty.startup.line = Everything set to start by itself shows here, with who signed it.
empty.access.title = Who can ask for your camera and files
empty.access.line = Apps that can ask for your camera, microphone and files show here, with a way to see who you've let in.
empty.held.title = Nothing held
empty.held.line = When Tarvik holds a file, it waits here. Put Back returns it as it was.
empty.log.title = Nothing yet
empty.log.line = Every check, hold and put back shows here, with its date.
level.normal = Looks normal
level.normal.help = Apple or a known developer signed it, or it came with an app you have.
level.yours = Yours
level.yours.help = You told Tarvik this is yours. It hasn't changed since.
level.yours.unwatched.help = You told Tarvik this is yours. Tarvik has no file of it to watch.
level.plainScript = Plain script
level.plainScript.help = A script Tarvik could read. It found nothing risky in it.
level.unusual = Unusual
level.unusual.help = Something to know about. On its own, it doesn't point to malware.
level.suspicious = Suspicious
level.suspicious.help = Tarvik found something risky here. Have a look before you leave it running.
level.known = Known
level.known.help = A rule for known Mac malware matches this file.
area.downloads = Downloads
area.downloads.line = Files you downloaded
area.desktop = Desktop
area.desktop.line = Files on your Desktop
area.launch = Launch agents and daemons
area.launch.line = Things set to start by themselves
area.appSupport = App support folders
area.appSupport.line = Where apps keep their own files
area.helpers = Helper tools and temporary files
area.helpers.line = Helpers that run with more rights, and files waiting to be cleared
area.home = Home folder
area.home.line = Everything in your home folder
area.apps = Apps
area.apps.line = Every app in Applications
area.library = Library
area.library.line = Files apps keep for everyone on this Mac
# Reason texts
reason.readAll.lines = Tarvik read all %lld lines. Nothing in it is scrambled.
reason.readAll.lines.one = Tarvik read its one line. Nothing in it is scrambled.
reason.readAll.lines.two = Tarvik read both lines. Nothing in it is scrambled.
reason.unchangedSince.day = Tarvik first saw it on %@. It hasn't changed since.
why.line = %@, line %lld
why.trouble = What points to trouble
why.goodToKnow = Good to know
why.ordinary = What looks ordinary
why.cantTell = What Tarvik can't tell
reason.knownRule = It matches a rule for known Mac malware.
reason.noSignature = The program it runs has no signature, so no developer stands behind it.
reason.adHoc = The program was signed on a Mac, not by a known developer.
reason.broken = The program's signature no longer matches what's inside it.
reason.notNotarized = Apple didn't check this program before it was shared.
reason.hidden = It sits in a hidden folder.
reason.temp = It runs from a temporary folder.
reason.downloads = It runs from your Downloads folder.
reason.shared = It runs from the Shared folder, which every account on this Mac can change.
reason.missing = The program it runs is gone.
reason.inserts = It loads extra code into the programs it starts.
reason.claimsApple = Its name says Apple, but Apple didn't sign it.
reason.noOwner = No app you have installed asked for it.
reason.inline = It runs a command written into its settings file.
reason.downloaded = It came from a download.
reason.unreadable = Its settings file can't be read.
reason.fetchesAndRuns = It downloads something and runs it straight away.
reason.decodesAndRuns = It unpacks hidden instructions and runs them.
reason.scrambled = Part of it is scrambled, so Tarvik can't read what it does.
reason.asksForPassword = It asks for your password in a window of its own.
reason.readsPasswordStores = It reads where your browsers and keychain keep passwords.
reason.installsStartup = It sets up something to start by itself.
reason.weakensChecks = It turns off checks that macOS makes.
reason.remoteShell = It opens a way in for another computer.
reason.watchesYou = It can record your keys, screen or camera.
reason.hidesFiles = It hides files it makes.
reason.usesNetwork = It talks to the internet.
reason.readsSavedPassword = It reads 1 saved password from your keychain.
reason.changesOwnJob = It can stop or remove its own job.
reason.runsBuiltCode = It runs instructions it puts together while running.
reason.handsOver = It runs a file through another tool. Tarvik didn't read that file.
reason.longLines = It is packed into very long lines, so Tarvik couldn't read it line by line.
reason.couldNotRead = Tarvik couldn't read this file.
reason.appleToolWithOrders = It runs 1 of Apple's tools with its own instructions.
reason.fakeInterpreter = The tool that runs it is named like a scripting tool, but no developer stands behind it.
reason.interpreterPlace = The tool that runs it sits in a hidden, temporary or Downloads folder.
reason.loadsExtraCode = Its settings file loads extra code into the tool that runs it.
reason.othersCanChange = Other accounts on this Mac can change it.
reason.handsOverToHidden = It starts a file in a hidden or temporary folder.
reason.borrowsAppName = Its name starts like an app you have, but that app's developer didn't sign it.
reason.longInline = The command written into its settings file is over 300 characters long.
reason.builtOnThisMac = It runs with a copy of its scripting tool built on this Mac.
reason.notFromHomebrew = Homebrew didn't write this file.
reason.startsAgain = macOS starts it again if it stops.
reason.savedHere = An app on this Mac saved it. Nothing marked it as a download.
reason.changedSinceTrusted = A file changed after you trusted it.
reason.madeHere = It was made on this Mac. Nothing marked it as a download.
reason.readAll = Tarvik read all of it. Nothing in it is scrambled.
reason.noFetch = It doesn't download and run anything.
reason.noPasswords = It doesn't ask for your password or open your password stores.
reason.ordinaryPlace = It sits in a folder you can see in Finder. Only your account can change it.
reason.applesInterpreter = It runs with Apple's own scripting tool.
reason.nameMatchesFolder = Its name and its folder agree.
reason.unchangedSince = It hasn't changed since Tarvik first saw it.
reason.cantSeeWriter = Tarvik can't see which program made this file.
reason.cantSeeServer = Tarvik reads what a script says. It can't see what a server tells it to do later.
reason.downloaded.app = It was downloaded with %@.
reason.usesNetwork.hosts = It talks to the internet: %@.
reason.readsSavedPassword.item = It reads 1 saved password from your keychain (%@).
reason.handsOver.name = It runs %@ through another tool. Tarvik didn't read that file.
reason.handsOver.few = It runs %@ through another tool. Tarvik didn't read them.
reason.handsOver.more = It runs %@ and %lld more files through another tool. Tarvik didn't read them.
reason.handsOver.more.one = It runs %@ and %lld more file through another tool. Tarvik didn't read them.
reason.couldNotRead.privacy = Tarvik couldn't read this file. Turn on Full Disk Access to check it.
reason.couldNotRead.size = Tarvik couldn't read this file. It is over 1 MB.
reason.couldNotRead.name = Tarvik couldn't open this file: its name isn't valid text. It is shown with the odd parts replaced.
reason.couldNotRead.rest = Tarvik read the first 16 MB of this file. Anything set to start after that wasn't read.
reason.couldNotRead.cloud = Tarvik couldn't read this file. It is only in iCloud, and Tarvik leaves it there.
reason.appleTool.name = It runs Apple's %@ with its own instructions.
reason.fakeInterpreter.name = It is run by a file named %@, but Apple, Homebrew or a known developer didn't make it.
reason.loadsExtraCode.key = Its settings file loads extra code into the tool that runs it (%@).
reason.borrowsAppName.name = Its name starts like %@'s, but %@'s developer didn't sign it.
reason.builtOnThisMac.name = It runs with a copy of %@ built on this Mac.
reason.savedHere.app = Saved by %@ on this Mac. Nothing marked it as a download.
reason.applesInterpreter.name = It runs with Apple's own %@.
reason.nameMatchesFolder.name = Its name and its folder agree (%@).
reason.linksToSystemTool = It starts Apple's scripting tool through a link placed outside the system's folders.
reason.linksToSystemTool.name = It starts Apple's %@ through a link placed outside the system's folders.
reason.linkedSettings = Its settings file is a link.
reason.linkedSettings.target = Its settings file is a link to %@.
reason.linkedSettings.missing = Its settings file is a link to %@, where nothing is.
reason.linkedSettings.loop = Its settings file is a link that leads round in a loop (%@).
reason.linkedSettings.outside = Its settings file is a link that leads out of this Mac's folder (%@).
reason.linkedSettings.notAFile = Its settings file is a link to %@, which is no file Tarvik reads.
reason.linkedFolder = The launch folder that holds its settings file is a link.
reason.linkedFolder.target = The launch folder %@ is a link to %@.
reason.adHoc.note = Anyone can sign a program this way.
reason.hidden.note = Folders and files that start with a dot don't show in Finder.
reason.missing.note = Its app was likely removed and left this behind.
reason.noOwner.note = It isn't inside an app, and its name and signer match none you have.
reason.usesNetwork.note = Posting to a server and sending your files away look the same in a script.
reason.madeHere.note = A program already on your Mac can make files like this too.
reason.nameMatchesFolder.note = Names are easy to copy, so this counts for little.
# Startup list texts
startup.reading = Reading what starts by itself
startup.noneMatch = Nothing here matches
startup.loginItemsElsewhere = Apps you added yourself in Login Items aren't listed here.
startup.openLoginItems = Open Login Items
group.week = This week
group.month = Earlier this month
group.earlier = Before that
detail.rules = The rules that match
detail.facts = What Tarvik read
detail.unknown.title = What Tarvik doesn't know
detail.unknown.line = No rule names this as known malware. It could be something you set up yourself.
detail.runs = Runs
detail.file = Settings file
detail.added = Added
detail.firstSeen = Tarvik first saw it
detail.installedBy = Installed by
detail.downloaded = Downloaded
detail.signature = Signature
detail.origin = Where it came from
detail.showInFinder = Show in Finder
detail.pick = Pick an item to see what Tarvik read about it.
startup.count = %lld things start by themselves on this Mac
startup.count.one = %lld thing starts by itself on this Mac
startup.count.partial = %lld things start by themselves in what Tarvik could open
startup.count.partial.one = %lld thing starts by itself in what Tarvik could open
startup.unopened.folder = Tarvik couldn't open a folder of this Mac, so what starts from it isn't listed: %@.
startup.unopened.folders = Tarvik couldn't open %lld folders of this Mac, so what starts from them isn't listed: %@ and %lld more.
startup.unopened.file = Tarvik couldn't open a file of this Mac, so what starts from it isn't listed: %@.
startup.unopened.files = Tarvik couldn't open %lld files of this Mac, so what starts from them isn't listed: %@ and %lld more.
startup.unopened.places = Tarvik couldn't open %lld folders and files of this Mac, so what starts from them isn't listed: %@ and %lld more.
startup.unopened.outside = %@ (a link that leads out of this Mac)
startup.unopened.missing = %@ (a link that leads nowhere)
startup.unopened.loop = %@ (a link that goes on past 8 links)
startup.unopened.wrongKind = %@ (not a folder)
startup.unopened.remedy = Mount the volume with its owner mapped to you: see Looking at a Mac volume.
row.line = %@. %@.
filter.all = All %lld
filter.look = Need a look %lld
filter.new = New this week %lld
filter.noApp = Not from an app %lld
detail.installedBy.on = The package %@, %@
detail.installedBy.package = The package %@
detail.downloaded.both = Through %@, %@
detail.downloaded.app = Through %@
# Scan, rule and round texts
scan.quick = Quick Scan
scan.quick.line = Downloads, Desktop and the folders things start from.
scan.full = Full Scan
scan.full.line = Your home folder and every app. Runs at low priority while you work.
scan.pick = Pick Folders…
scan.pick.line = Any folder or disk you choose. You can also drop a folder on this window.
scan.pick.outside = That folder isn't on this Mac, so Tarvik didn't check it. Pick one inside the Mac's folder.
scan.offer.missing = %@ isn't on this Mac, so there's nothing to scan.
scan.offer.link = %@ is a link. Tarvik doesn't scan through links: scan the file it leads to.
scan.check = Check
scan.again = Scan Again
scan.new = New Scan
scan.staysOnMac = Your files never leave your Mac.
scan.walking = Finding the files to check
scan.battery = On battery, so Tarvik checks 1 file at a time.
scan.nothing = Nothing found in what Tarvik checked
scan.nothing.unread = Nothing found in what Tarvik could read (%lld places weren't read in full)
scan.nothing.unread.one = Nothing found in what Tarvik could read (%lld place wasn't read in full)
scan.stopped = Stopped. What was checked before you stopped is below.
scan.noRules = Tarvik couldn't read its rules, so nothing was checked. Reinstall Tarvik from Quodlane.
scan.partial = A large file: Tarvik read its first and last 32 MB.
scan.known.title = What this means
scan.known.line = A rule written for known Mac malware matches this file. Rules can be wrong, so look at where it came from before you remove it.
scan.offered = Check %@
scan.offered.line = Another app asked Tarvik to check %@. Nothing starts until you choose it.
scan.found = %lld files match a rule
scan.found.one = %lld file matches a rule
scan.unreadable = %lld files couldn't be read, or are only in iCloud and were left there.
scan.leftOut = Tarvik's held files were left out.
scan.unreadable.one = %lld file couldn't be read, or is only in iCloud and was left there.
scan.ruleNamed = Rule %@
scan.ruleFrom = From the %@ rules (%@)
scan.summary = %lld files checked. %lld could carry code and were read against the rules.
scan.summary.again = %lld files checked. %lld could carry code. %lld changed since the last scan and were read again.
scan.checked = %lld files checked.
scan.checked.one = %lld file checked.
scan.readRules = %lld could carry code and were read against the rules.
scan.readRules.one = %lld could carry code and was read against the rules.
scan.carry = %lld could carry code.
scan.changed = %lld changed since the last scan and were read again.
scan.changed.one = %lld changed since the last scan and was read again.
scan.fresh = %lld were new and were read against the rules.
scan.fresh.one = %lld was new and was read against the rules.
scan.archives = %lld disk images and archives were counted, not opened.
scan.archives.one = %lld disk image or archive was counted, not opened.
rounds.checking = Checking %@
rounds.soFar = %lld of %lld files read so far.
rounds.soFar.one = %lld of %lld file read so far.
rounds.of = of %lld read
rounds.checked = %lld checked
rounds.unopened = couldn't open %lld folders
rounds.unopened.one = couldn't open %lld folder
rounds.unread = couldn't read %lld files
rounds.unread.one = couldn't read %lld file
rounds.matched = %lld match a rule
rounds.matched.one = %lld matches a rule
rounds.waiting = Waiting
rounds.stopped = Stopped
rounds.review = Review
rounds.back = Back
rounds.foot = This scan looks in these %lld places.
rounds.foot.one = This scan looks in this %lld place.
rounds.foot.opens = Tarvik doesn't stop a file as it opens. macOS does that.
rules.title = Rules
rules.updates = Get new rules from %@
rules.updates.line = Tarvik downloads a signed file of rules. It sends nothing about your Mac or your files.
rules.checkNow = Check Now
rules.old.feed = Tarvik hasn't reached %@ for new rules in over 30 days.
rules.notSetUp = New rules aren't published yet. Tarvik uses the rules it came with.
rules.updates.none = Get new rules
rules.noFeed = This copy of Tarvik has no key to check new rules with, so it fetches none.
rules.fromDay = These rules are from %@. This copy of Tarvik fetches no new ones.
rules.offline = Couldn't reach %@. Tarvik keeps the rules it has.
rules.inUse = %lld rules, from %@
rules.inUse.one = %lld rule, from %@
rules.new = New rules: %lld, from %@.
rules.set = %lld rules, %@
rules.set.one = %lld rule, %@
rules.refused.compile = Tarvik kept its rules. The new file has a rule it can't read.
rules.refused.unreadable = Tarvik kept its rules. The new file can't be read.
rules.refused.signature = Tarvik kept its rules. The new file's signature didn't check out.
rules.refused.hash = Tarvik kept its rules. The new file arrived damaged.
rules.refused.notNewer = These are the newest rules.
rules.refused.app = Newer rules need a newer Tarvik. It keeps the rules it has.
rules.refused.notSaved = Tarvik kept its rules. It couldn't save the new ones to its folder.
helper.title = Hold system startup items
helper.turnOn = Turn On
helper.off = A small helper moves them into a locked folder and puts them back. Turning it on asks once for an administrator's password.
helper.waiting = Set up for this Mac, but not running. An administrator starts its socket unit, or TarvikHelper by hand where systemd doesn't run.
helper.on = On. Tarvik asks it only when you hold a system startup item.
helper.unavailable = The helper serves only an installed Tarvik whose helper is installed too. This copy isn't one.
helper.notServed = The helper can't serve this Mac folder: %@ isn't root's alone, and the helper acts as root only where root alone controls every folder. A Mac volume mounted below a folder of root's, such as /mnt, can be served.
helper.notApproved = The administrator's approval was not given.
helper.noAdministrator = No administrator could be asked on this desktop.
helper.setupNotRun = The helper's setup could not be run or did not finish.
# Hold, held, skip and log texts
hold.link = Tarvik held the link. The file it leads to, %@, stays where it is.
hold.one = Hold
hold.readOnlyMac = This Mac's disk is read-only, so nothing on it can be held.
hold.items = Hold %lld Items
hold.items.one = Hold %lld Item
hold.name = Hold %@
hold.fileTitle = %@ (%@)
hold.notStarted = %@ is back, but it didn't start again. It starts when the Mac starts up.
hold.ticked = %lld of %lld ticked. Hold moves them and deletes nothing.
hold.ticked.one = %lld of %lld ticked. Hold moves it and deletes nothing.
hold.bar = Hold deletes nothing. A held file can be put back as it was for 30 days, or until you delete it if you keep held files.
hold.what.title = What Hold does
hold.what.line = Moves it to Tarvik's holding folder, where it can't run. Put Back returns it as it was.
hold.what.startup = Stops it if it runs, then moves its settings file and its own program to Tarvik's holding folder. Put Back returns them and starts it again.
hold.done = Moved to Tarvik's holding folder. Nothing was deleted.
hold.count = %lld held
hold.putBack = Put Back
hold.doneButton = Done
hold.ignore = Ignore
hold.ignore.help = It's yours. Tarvik stops flagging it until it changes.
hold.ignored = You chose to ignore this. Tarvik flags it again if it changes.
hold.stopIgnoring = Stop Ignoring
hold.ignoredTitle = Ignored
hold.nothingIgnored = Nothing ignored.
held.reading = Reading what Tarvik holds
held.unopened = Tarvik couldn't open the folder of this Mac that Held is kept in, so what it holds isn't listed: %@.
held.delete = Delete for Good
held.delete.count = Delete %lld for Good
held.delete.confirm = Delete %lld held files for good?
held.delete.confirm.one = Delete %lld held file for good?
held.delete.line = They can't be put back after this.
held.delete.line.one = It can't be put back after this.
held.daysLeft = Deleted in %lld days
held.daysLeft.one = Deleted in %lld day
held.kept = Kept until you delete it
held.keepSetting = Keep held files until I delete them
held.keepSetting.line = Otherwise each is deleted 30 days after it was held. Held shows the days left.
held.from = From %@
heldIssue.missing = Its held copy is gone, and its record is kept. It was in %@.
heldIssue.damaged = Its held copy changed since it was held, so it stays held. It is in %@.
heldIssue.placeTaken = Something else is in its place now. Put it back beside it under another name. Its place: %@
heldIssue.placeTaken.helper = Something else is in its place now. Move it away, then put this back. Its place: %@
heldIssue.inHolding = It was held from inside Tarvik's holding folder, so it can't go back there.
heldIssue.sameOriginal = Another held file came from the same place. Put back one, then the other beside it. The place: %@
heldIssue.stray = Tarvik didn't put this here and has no record of it.
heldIssue.strayHeld = A held file without its record: Tarvik can't tell where it came from.
heldIssue.beside = Put Back Beside
heldIssue.showFolder = Show in Folder
skip.refused = macOS didn't let Tarvik move it. It may be locked in Get Info, or Tarvik may need Files and Folders in System Settings, Privacy & Security.
skip.changed = It changed after the scan, so it was left alone.
skip.changed.link = It changed after Tarvik looked: it's now a link to %@, so it was left alone.
skip.missing = It's gone.
skip.folder = Tarvik holds files, not folders.
skip.readOnly = The disk is read only. Nothing was moved.
skip.admin = It belongs to the system or another user. To hold a system startup item, turn on Tarvik's helper in Settings, Checks.
skip.admin.helper = It belongs to the system or another user, and Tarvik's helper didn't move it. The helper moves only files in /Library/LaunchAgents, /Library/LaunchDaemons and /Library/PrivilegedHelperTools.
skip.admin.notRunning = It belongs to the system or another user, and Tarvik's helper isn't running. Settings, Checks says how it starts.
skip.otherDisk = It's on another disk. Show it in Finder to remove it yourself.
skip.placeTaken = Something else is in its old place now.
skip.damaged = Its bytes changed in the holding folder, so it stays there.
skip.failed = macOS refused the move.
skip.stillHolding = Tarvik's helper is still holding it. It shows in Held when it's done.
skip.noRoom = There's no room on the disk to hold it. Free some space, then try again.
skip.othersLink = It's a link that belongs to the system. Tarvik moves only your own links; the helper moves only files.
skip.inHolding = It's in Tarvik's holding folder, so it's held already. Put it back or delete it in Held.
log.scanned = Checked %lld files: %@
log.scanned.one = Checked %lld file: %@
log.held = Held %@
log.putBack = Put back %@
log.deleted = Deleted for good: %@
log.ignored = Ignored %@
log.rules = New rules: %@
log.startupAdded = Set to start by itself: %@
log.startupChanged = Now runs something else: %@
log.startupRemoved = No longer starts by itself: %@
log.downloadMatched = A new file matched a rule: %@
log.watchSkipped = %lld new files arrived at once. Tarvik checked the first %lld. A Quick Scan checks the rest.
log.trusted = Trusted %@
log.stoppedTrusting = Stopped trusting %@
log.trustChanged = Changed since you trusted it: %@
log.trustChanged.many = Changed since you trusted it: %@. %lld startup items run it.
log.movedOver = Moved over from Ignore and now trusted: %@
log.trustSetAside = Your trusted list was changed outside Tarvik, so Tarvik set it aside.
log.startupRewritten = Changed since the last look: %@
# Trust texts
trust.button = This Is Mine
trust.button.help = Tell Tarvik you know this item. It watches its files and tells you if they change.
trust.body.batch = Tarvik will remember each item's files exactly as they are now. If 1 changes, Tarvik tells you and stops trusting that item.
trust.otherFiles = It also uses other files in its folder. Tarvik doesn't watch those.
trust.risky = Tarvik found something risky in this. Only trust it if you wrote it or know who did.
trust.limit = Tarvik notices a change the next time it looks. It can't stop a changed script before it runs.
trust.it = Trust It
trust.anyway = Trust It Anyway
trust.already = It runs a script you already trust, unchanged. This job is new, so it needs its own OK.
trust.changed.note = Tarvik keeps no copy of the file, so it can't show what changed. It says which file and when.
trust.newVersion = Trust the New Version
trust.mark.changed = Changed
trust.mark.gone = Gone
trust.mark.unchanged = Unchanged
trust.card = Trusted
trust.none = Nothing trusted yet.
trust.stop = Stop Trusting
trust.stopAll = Stop Trusting All
trust.stopAll.line = Each goes back to the level Tarvik works out. You can undo this.
trust.movedOver = Moved over from Ignore
trust.unavailable = Tarvik couldn't open your trusted list, so nothing shows as yours for now. It tries again at the next look.
trust.setAside = Your trusted list was changed outside Tarvik, so Tarvik set it aside.
trust.notSaved = Tarvik couldn't save your trusted list, so nothing was trusted.
trust.notSaved.stop = Tarvik couldn't save your trusted list. The change lasts until Tarvik quits.
trust.title = Trust %@?
trust.title.many = Trust %lld items?
trust.body.one = Tarvik will remember this file exactly as it is now. If it changes, Tarvik tells you and stops trusting it.
trust.body.two = Tarvik will remember these 2 files exactly as they are now. If either changes, Tarvik tells you and stops trusting it.
trust.body.many = Tarvik will remember these %lld files exactly as they are now. If any of them changes, Tarvik tells you and stops trusting it.
trust.homebrew = A Homebrew update to %@ won't alert you.
trust.items = Trust %lld Items
trust.likeThis = Trust All %lld Like This
trust.leftOut = Tarvik left out %@. It found something risky in it, so trust it on its own.
trust.on = You trusted this on %@. It hasn't changed since.
trust.on.nothing = You trusted this on %@. Tarvik has no file of it to watch, so it can't tell if it changes.
trust.on.unpinned = You trusted this on %@, before Tarvik watched its files. Trust it again so Tarvik can tell if they change.
trust.again = Trust Again
trust.body.none = Tarvik found no file of this that it can remember, so it can't tell you if it changes.
trust.noFiles = No file Tarvik can remember
trust.mark.nothing = Not watched
trust.notice = Trusted %@.
trust.notice.many = Trusted %lld items.
trust.stopped.notice = Stopped trusting %@.
trust.stopped.many = Stopped trusting %lld items.
trust.stopped.many.one = Stopped trusting %lld item.
trust.changed.title = %@ changed since you trusted it.
trust.changed = This file changed on %@, after you trusted it.
trust.changed.noDate = This file changed after you trusted it.
trust.changed.runBy = %lld startup items run it.
trust.changed.runBy.one = %lld startup item runs it.
trust.count = %lld items trusted
trust.count.one = %lld item trusted
trust.stopAll.confirm = Stop trusting all %lld items?
trust.stopAll.confirm.one = Stop trusting %lld item?
trust.row = %@. Trusted on %@. %@.
trust.key.title = Trust key
trust.key.keyring = The key that seals your trusted list is kept in your keyring.
trust.key.file = The key that seals your trusted list is kept in %@, readable only by you. A keyring would keep it safer.
trust.key.keyringFailed = Your keyring gave Tarvik no key for your trusted list, so nothing can be trusted for now.
trust.key.keyringAway = The key that seals your trusted list is in your keyring, and no keyring answers now, so nothing can be trusted for now. Nothing you trusted is lost. To keep a new key in a file instead, remove %@; what you trusted so far is then set aside.
trust.key.unwritable = No keyring runs and Tarvik couldn't write the key file %@, so nothing can be trusted for now.
trust.key.unfit = Tarvik doesn't use the key file %@: %@. Nothing you trusted is lost, and nothing can be trusted until the file is fixed or removed.
trust.key.unreadable = it can't be read
trust.key.size = it doesn't hold exactly 32 bytes
trust.key.link = it is a link
trust.key.owner = it belongs to another user
# Access texts
access.camera = Camera
access.chip.camera = Camera
access.microphone = Microphone
access.chip.microphone = Microphone
access.screen = Screen recording
access.chip.screen = Screen
access.files = Files and folders
access.chip.files = Files
access.location = Location
access.chip.location = Location
access.contacts = Contacts, calendars and photos
access.chip.contacts = Contacts
access.automation = Control of other apps
access.chip.automation = Other apps
access.control = Control of your Mac
access.chip.control = Control
access.keyboard = What you type
access.chip.keyboard = Keyboard
access.group.look = Needs a look
access.group.keys = Reading key presses now
access.group.everyFile = Can read every file (Full Disk Access)
access.group.allowed = Allowed
access.group.off = Not allowed
access.group.never = Never asked
access.canAsk = Can ask
access.subtitle = What each installed app says it may ask macOS for
access.seeList = See Who You Let In
access.source = Tarvik reads what each app says about itself. It doesn't read macOS's private list of who you let in.
access.source.short = Tarvik reads what each app says about itself.
access.undeclared = Apps don't say ahead of time that they'll ask for this, so Tarvik has nothing to list. macOS's own list shows who you let in. Turn off any app you don't use.
access.none = No installed app says it will ask for this.
access.group.neverLine = These can ask. macOS has no answer on file for them.
access.managed = An organization manages this Mac. It can allow apps without asking you.
access.control.line = An app allowed here can click and type as you.
access.screen.picker = An app that uses macOS's own window picker can record what you pick without being in this list.
access.files.foot = A folder you picked in an Open window doesn't show here. macOS doesn't list those.
access.keys.foot = Tarvik sees programs that are reading key presses while they run. It can't see an app that is allowed and closed.
access.keys.footOff = Turn on Let Tarvik Read Who You Let In for that.
access.turnOff = Turn Off in Settings
access.row.reached = macOS listed it after it reached for files macOS guards. It isn't allowed.
access.row.tarvikFiles = This is Tarvik. You turned this on so it can scan and read this list.
access.row.tarvik = This is Tarvik.
access.row.keysNow = Reading key presses now.
access.live.camera = The camera is on. Tarvik can't see which app turned it on.
access.seen.title = While Tarvik was running
access.seen.source = Tarvik only knows what happened while it was running.
status.access.open = Open Access
access.read.switch = Let Tarvik Read Who You Let In
access.read.offer = Tarvik can read macOS's own list for some of these. It needs Full Disk Access. It only reads, and nothing it reads leaves your Mac.
access.read.switchLine = Shows who macOS let use screen recording, the keyboard, control of your Mac, location and Full Disk Access. Tarvik only reads the list. It saves none of it and sends none of it.
access.read.fdaTitle = Let Tarvik read who you let in
access.read.fdaWhy = macOS keeps this list closed to apps. With Full Disk Access, Tarvik can read it. Tarvik only reads it, and nothing it reads leaves your Mac.
access.read.none = macOS's list has no app here.
access.read.everyone = This applies to every account on this Mac.
access.read.you = This is the list for your account only.
access.read.locked = On this version of macOS, Tarvik can't read who you let use this. macOS keeps that list locked, even with Full Disk Access.
access.read.foldersLocked = On this version of macOS, Tarvik can't read who you let use your folders. macOS keeps that list locked, even with Full Disk Access.
access.read.noFDA = This Linux account can't open the Mac user's folders, so Tarvik can't read macOS's list. Mount the volume with its owner mapped to you: see Looking at a Mac volume.
access.read.unknown = Tarvik couldn't read macOS's list. Tarvik doesn't know its format, so it shows nothing from it.
access.read.refused = Tarvik couldn't read macOS's list: this Linux account can't open its file.
access.read.link = Not read: a link. Tarvik never follows a link in place of macOS's list.
access.line = %lld apps can ask for this. Tarvik can't see who you let in. macOS keeps that list.
access.line.one = %lld app can ask for this. Tarvik can't see who you let in. macOS keeps that list.
access.canAskCount = %lld apps can ask for this.
access.canAskCount.one = %lld app can ask for this.
access.unreadable = Tarvik couldn't read the settings file of %lld apps, so they aren't listed.
access.unreadable.one = Tarvik couldn't read the settings file of %lld app, so it isn't listed.
access.read.lineOne = macOS lists 1 app as allowed here, and %lld as not allowed.
access.read.line = macOS lists %lld apps as allowed here, and %lld as not allowed.
access.read.partial = Tarvik couldn't read %lld entries, so they aren't shown.
access.read.partial.one = Tarvik couldn't read %lld entry, so it isn't shown.
access.read.source = Tarvik read macOS's list at %@. It can't change it. Only you can, in System Settings.
access.unused = Not opened since %@
access.turnOffHint = Look for %@ in the list.
access.row.allowed = Allowed. Changed %@.
access.row.allowedNoDay = Allowed.
access.row.off = Not allowed. Changed %@.
access.row.offNoDay = Not allowed.
access.row.changed = Changed %@.
access.row.controls = Can control %@.
access.live.mic = %@ is using the microphone now.
access.live.micMany = %lld apps are using the microphone now.
access.live.keys = %lld programs are reading key presses right now.
access.live.keys.one = %lld program is reading key presses right now.
access.seen.mic = %@ used the microphone, %@ to %@.
access.seen.micAt = %@ used the microphone %@.
access.seen.cameraAt = The camera was on %@.
access.seen.camera = The camera was on, %@ to %@.
access.todayAt = today at %@
access.dayAt = %@ at %@
status.access.gone = %lld apps Tarvik can't find on your Mac still have access.
status.access.gone.one = %lld app Tarvik can't find on your Mac still has access.
status.access.mixed = %lld apps still have access that Tarvik can't find or you haven't opened in 6 months.
status.access.mixed.one = %lld app still has access that Tarvik can't find or you haven't opened in 6 months.
access.flag.notOpened = Not opened since %@. It is still allowed.
access.flag.gone = Tarvik can't find this app on your Mac. macOS still lists it as allowed.
access.flag.signed = The app with this name is signed differently now. macOS may ask you again.
access.flag.org = Allowed by a profile from your organization, not by you.
access.flag.macOS = macOS allowed this by its own rules. Nobody was asked.
access.signer.apple = Part of macOS.
access.signer.none = Not signed by a developer.
access.signer.unknown = Tarvik can't see who signed it.
access.signer.by = Signed by %@.
# Panel, downloads, schedule and last-scan texts
panel.downloads = New files
panel.open = Open %@
panel.settings = Settings…
panel.doesNotDo = Tarvik looks at new files after they arrive. It can't stop a file as it opens.
panel.scanning = A scan is running.
panel.noScan = No scan since Tarvik opened.
panel.lastScan = Last scan: %@, %@.
panel.matched = %lld files matched a rule.
panel.matched.one = %lld file matched a rule.
download.matched = %@ matches a rule for known Mac malware
download.rule = The rule names %@.
download.from = It came through %@.
download.hold = It's still in place. Open Tarvik to hold it.
downloads.switch = Check new files
downloads.line = Each new file in Downloads and on your Desktop is checked a few seconds after it arrives, while Tarvik is open. macOS may ask once for each folder.
downloads.folder.downloads = Downloads
downloads.folder.desktop = your Desktop
downloads.cantRead = Tarvik can't read %@. To let it, turn on %@ for Tarvik in System Settings, Privacy & Security, Files and Folders.
schedule.title = Scan on a schedule
schedule.detail = It runs while Tarvik is open, once you step away, and never on battery or in Low Power Mode.
schedule.off = Off
schedule.daily = A Quick Scan each day
schedule.weekly = A Full Scan each week
schedule.chip.daily = Daily
schedule.chip.weekly = Weekly
schedule.battery = %@: waiting for power.
schedule.lowPower = %@: waiting while Low Power Mode is on.
schedule.hot = %@: waiting for the Mac to cool down.
schedule.inUse = %@: waiting until you step away.
status.lastRound = Last scan
status.lastRound.when = %@, %@
status.lastRound.oldDay = Over a day old. Files may have changed since.
status.lastRound.oldWeek = Over a week old. Files may have changed since.
status.lastRound.more = and %lld more
about.notices = Rule sets and their licenses
# Item fact texts
kind.userAgent = Starts when you log in
kind.allUsersAgent = Starts when anyone logs in
kind.daemon = Runs in the background for every user
kind.appLoginItem = Opens at login once you allow it
kind.cron = Runs on a schedule you set with cron
kind.loginHook = Runs a script at every login
kind.logoutHook = Runs a script at every logout
kind.kext = Loads into macOS itself at startup
kind.systemExtension = Runs beside macOS once you allow it
when.seconds = Runs every %lld seconds
when.seconds.one = Runs every %lld second
when.minutes = Runs every %lld minutes
when.minutes.one = Runs every %lld minute
when.hours = Runs every %lld hours
when.hours.one = Runs every %lld hour
when.calendar = Runs on a schedule: %@
when.folder = Runs when a folder changes
when.request = Starts when another program asks for it
when.on = %@ at %@
when.monthly = day %lld of each month at %@
when.weekly = every %@ at %@
when.weekday = on %@s
when.hourly = every hour at %lld minutes past
when.hourly.one = every hour at %lld minute past
when.daily = every day at %@
signer.inline = A command in its settings file
signer.script = A script, which can't carry a signature
signer.none = No signature
signer.broken = Signature doesn't match
signer.adHoc = Signed on a Mac only
signer.apple = Signed by Apple
signer.by = Signed by %@
signer.unknownDeveloper = a developer
owner.none = Not from any app
owner.homebrew = Installed with Homebrew
owner.apple = Part of macOS
owner.team = Same developer as %@
owner.app = Came with %@
# Mac check texts
checks.title = What macOS does itself
checks.openSettings = Open Settings
checks.xprotect = Apple's malware list
checks.gatekeeper = Gatekeeper
checks.sip = System protection
checks.filevault = FileVault
checks.firewall = Firewall
checks.remoteLogin = Remote Login
checks.screenSharing = Screen Sharing
checks.macos = macOS
checks.xprotect.line = Version %@
checks.gatekeeper.on = On. Apps from unknown developers are checked before they open.
checks.gatekeeper.off = Off. macOS no longer checks who made an app before it opens.
checks.sip.on = On
checks.sip.off = Off. macOS's own files can be changed.
checks.filevault.on = On. Your disk is encrypted.
checks.filevault.off = Off. Your disk isn't encrypted.
checks.firewall.on = On
checks.firewall.off = Off. Turn it on when you use public Wi-Fi.
checks.remoteLogin.on = On. Others can sign in to this Mac over the network.
checks.remoteLogin.off = Off
checks.screenSharing.on = On. Others can see and control this screen.
checks.screenSharing.off = Off
checks.unknown = Tarvik couldn't read this.
checks.short.unknown = Unknown
checks.short.on = On
checks.short.off = Off
# Status, change, hand-off and notification texts
status.nothing = Nothing needs a look
status.newThisWeek = New this week
status.nothingNew = Nothing new started by itself this week.
status.seeStartup = See Startup
status.doesNotDo = Tarvik checks when you ask and when something new is set to start by itself. It also checks each new file in Downloads and on your Desktop. It doesn't stop a file as it opens. macOS does that.
status.needLook = %lld things need a look
status.needLook.count.one = %lld thing needs a look
status.needLook.one = thing needs a look
status.needLook.other = things need a look
status.review = Review %lld
status.lastChecked = Last checked %@
status.startedThisWeek = %lld things were set to start by themselves this week.
status.startedThisWeek.one = %lld thing was set to start by itself this week.
status.showingOf = Showing %lld of %lld set to start by themselves this week.
status.yours = You trust %lld of them.
status.yours.it = You trust it.
status.checked = Tarvik checked %lld startup items and moved nothing.
status.checked.one = Tarvik checked %lld startup item and moved nothing.
status.checked.partial = Tarvik checked the %lld startup items it could open and moved nothing.
status.checked.partial.one = Tarvik checked the %lld startup item it could open and moved nothing.
status.alsoUnusual = It also lists %lld unusual ones.
status.alsoUnusual.one = It also lists %lld unusual one.
notify.status.failed = macOS answered Tarvik's request for notifications with an error. New startup items and files that match a rule show only in this window.
notify.failed = macOS answered Tarvik's request with an error. See if System Settings lists Tarvik under Notifications.
change.added = %@ was set to start by itself
change.removed = %@ no longer starts by itself
change.changed = %@ now runs something else
change.rewritten = %@ changed since the last look
change.runs = Runs %@.
change.when = Added %@.
change.many = %lld changes to what starts by itself
change.many.line = Open Startup in Tarvik to see what changed.
change.since = Since the last look
change.show = Show
handoff.title = It came with %@
handoff.line = That app is still installed. Rimvale can remove it and what it left.
handoff.button = Open in Rimvale
scheduled.found = A scheduled scan found %lld files that match a rule
scheduled.found.one = A scheduled scan found %lld file that matches a rule
scheduled.hold = They're still in place. Open Tarvik to hold them.
startup.checkAgain = Check Again
startup.macUnreadable = Tarvik can't read this Mac's disk any more, so the list stays as it was. Connect the disk again, then choose Check Again.
hold.working = Working on held files
# First run and settings texts
setup.welcome.title = Tarvik checks your Mac for known malware
setup.welcome.body = It looks when you ask, and at each new file in Downloads and on your Desktop a few seconds after it arrives. It also shows you what starts by itself.
setup.point.rules = Checks files against rules for known Mac malware
setup.point.startup = Shows everything set to start by itself, and who signed it
setup.point.hold = Held files can be put back for 30 days, or kept until you delete them
setup.point.local = Your files never leave your Mac
setup.doesnt.label = What Tarvik doesn't do
setup.doesnt.stop = It looks at a file after it arrives. It can't stop a file before it opens. That needs Apple's approval, and Tarvik doesn't have it.
setup.doesnt.all = It can't find everything. macOS's own checks keep running beside it.
setup.fda.title = Let Tarvik check every folder
setup.fda.why = macOS keeps Mail, Safari and a few other folders closed to apps. With Full Disk Access, a scan can check them too. Tarvik reads files on this Mac to check them and sends none of them anywhere.
setup.fda.without = This account can't open the Mac user's folders. Mount the volume with its owner mapped to you: see Looking at a Mac volume.
setup.checks.title = Pick what Tarvik checks by itself
setup.checks.body = All of it runs only while Tarvik is open. You can change it later in Settings, Checks.
setup.checks.files = Each new file in Downloads and on your Desktop is checked a few seconds after it arrives.
setup.checks.schedule = Once you step away, and never on battery or in Low Power Mode.
setup.checks.prompt = The first scan reads Downloads and your Desktop, and says which folders this account couldn't open.
setup.notify.title = Notifications
setup.notify.line = A macOS notification when a new file matches a rule, or when something new is set to start by itself.
setup.notify.on = On
setup.next = Next
setup.back = Back
setup.notNow = Not Now
setup.continue = Continue
setup.scan = Run a Quick Scan
setup.open = Open Tarvik
setup.reopen = Quit and Reopen
setup.notify.allow = Allow
settings.title = Settings
settings.notSaved = Tarvik couldn't save its settings. The change lasts until Tarvik quits.
settings.notRead = Tarvik couldn't read its settings, so they are back to their defaults.
settings.tab.checks = Checks
settings.whileOpen = While Tarvik is open
settings.opening.title = Stopping a file as it opens
settings.opening.line = Not in this version. Tarvik looks a few seconds after a file arrives. macOS checks apps as they open.
about.line = %@ shows what starts by itself on your Mac and checks files against rules for known Mac malware. Part of %@.
about.privacy = Tarvik goes online for three things: to check for a newer version of itself, to list the family's other apps and to get new malware rules. The rules are a signed file from %@. Tarvik sends nothing about your Mac or your files to get them, and no file ever leaves your Mac.
about.online.none = This copy of Tarvik doesn't go online: it looks for no newer version of itself and uses the rules it came with. No file ever leaves your Mac.
about.online.only = Tarvik goes online only %@.
about.online.two = %@ and %@
about.online.updates = to check for a newer version of itself
about.online.apps = to list the family's other apps
about.online.rules = to get new malware rules
about.online.rulesFrom = The rules are a signed file from %@. Tarvik sends nothing about your Mac or your files to get them.
about.online.noFile = No file ever leaves your Mac.
# Update texts
update.available = Tarvik %@ is available.
update.download = Download
update.releasePage = Open Release Page
update.badSignature = The download didn't check out, so Tarvik deleted it.
update.newest = Tarvik %@ is the newest version.
update.failed = Tarvik couldn't check for updates.
# Refusals at start
launch.refused = Tarvik can't start
launch.close = Close
launch.needsValue = %@ needs a value.
launch.noDataFolder = Neither XDG_DATA_HOME nor HOME is set, so the demo Mac has no place.
launch.noFolder = There is no Mac folder at %@.
launch.unreadable = The folder %@ can't be read as a Mac.
launch.noUsers = The Mac folder %@ holds no user folder in Users.
launch.severalUsers = The Mac folder %@ has several users: %@. Choose one with --mac-user NAME.
launch.unknownUser = The Mac folder %@ has no user %@. Its users: %@.
launch.otherMac = Tarvik already runs for you on another Mac. Quit it to look at this one.
launch.otherTarvik = Another Tarvik already looks at the Mac folder %@ for its user %@.
launch.cantOpen = Tarvik can't open what it keeps for the Mac folder %@.
launch.waiting = Waiting for the Mac
launch.waiting.line = The Mac folder %@ doesn't answer yet. Tarvik opens as soon as its disk answers. A disk that stopped answering may need to be mounted again.
launch.quit = Quit
# Where the state of a Mac is kept
state.kept.link = Tarvik keeps its state for this Mac in %@, since %@ is a link.
state.kept.notFolder = Tarvik keeps its state for this Mac in %@, since %@ is not a folder.
state.kept.otherUser = Tarvik keeps its state for this Mac in %@, since %@ belongs to another user.
state.kept.readOnly = Tarvik keeps its state for this Mac in %@, since %@ is on a read-only disk.
state.kept.notWritable = Tarvik keeps its state for this Mac in %@, since %@ can't be written.
state.kept.unreadable = Tarvik keeps its state for this Mac in %@, since %@ can't be read.
state.refused.link = Tarvik won't keep its state in %@: it is a link.
state.refused.notFolder = Tarvik won't keep its state in %@: it is not a folder.
state.refused.otherUser = Tarvik won't keep its state in %@: it belongs to another user.
state.refused.unreadable = Tarvik can't open %@ to keep its state there.
# What the desktop lacks
desktop.quitBusy = A scan or a hold is still running. No tray shows Tarvik's icon, so closing this window quits Tarvik.
desktop.quitAsk = Quit %@?
desktop.quitDone = The scan or hold has finished. No tray shows Tarvik's icon, so closing this window quits Tarvik.
desktop.noFileManager = No file manager answered. On this computer the item is at %@ (on the Mac: %@).
desktop.noLoginSettings = This desktop has no settings for what starts at login.
desktop.noTray = This desktop has no tray for Tarvik's icon.
desktop.noNotifications = This desktop shows no notifications.
desktop.noNotifications.line = This desktop shows no notifications. New startup items and files that match a rule show only in this window.
)table";

// Turns the typed text into a map from key to English default, one line at a time. Empty lines and
// lines that start with '#' are left out, and the headings only help a reader find a place: they
// have no say in which group a key belongs to. Bad lines are reported as failures of the test that
// called this, and reading goes on, so one run shows all of them.
std::map<std::string, std::string> typedTable() {
  std::map<std::string, std::string> table;
  std::size_t from = 0;
  // The start moves past each line's newline, so it ends at the size when the text closes with a
  // newline, or one beyond it when it doesn't. Both end the loop.
  while (from < kTypedTable.size()) {
    // A last line without a newline makes find return npos. Taking the smaller value turns that
    // into the end of the text, so the line is still read whole, and `end + 1` below can't wrap
    // round to 0 and start over.
    const std::size_t end = std::min(kTypedTable.find('\n', from), kTypedTable.size());
    const std::string_view line = kTypedTable.substr(from, end - from);
    // Moved on before any line can be skipped. If this stood after the `continue`, the first empty
    // line would be read again and again without end, and the text does begin with one, since the
    // raw string opens with a newline.
    from = end + 1;
    // The mark counts only as the first character of a line, so a '#' inside a default would be
    // kept as part of its words.
    if (line.empty() || line.starts_with('#')) continue;
    // The first separator splits the line, so a default may itself hold " = " but a key may not.
    // In "area.status = Status" it is found at 11: the key is the 11 characters before it, and the
    // default starts at 11 + 3 = 14, past both spaces and the sign.
    const std::size_t equals = line.find(" = ");
    // An EXPECT and not an ASSERT, because gtest's ASSERT macros return from the function without
    // a value and can't stand in one that returns a map. A line without the separator is reported
    // and then goes on as a key made of the whole line, so the comparison with the code's table
    // reports it a second time.
    EXPECT_NE(equals, std::string_view::npos) << line;
    // emplace leaves an existing entry as it is and says so in its second value. A key typed twice
    // therefore keeps its first default, and without this flag the later line would vanish
    // unnoticed.
    const bool added =
        table.emplace(std::string(line.substr(0, equals)), std::string(line.substr(equals + 3)))
            .second;
    // Prints the whole line and not only the key, so the second default can be seen and compared
    // with the first.
    EXPECT_TRUE(added) << "typed twice: " << line;
  }
  return table;
}

// The code's side of the comparison, in the same shape as typedTable, so that both can be searched
// by key whatever order their rows stand in. Copying into a map would hide a repeated key, which
// is why each insertion is checked on the way.
std::map<std::string, std::string> codeTable() {
  std::map<std::string, std::string> table;
  for (const auto& [key, english] : kWordTable) {
    // The insertion happens inside the expectation, which evaluates its argument once. Taking the
    // line out as a mere check would leave the map empty, and every typed key would then be
    // reported as missing.
    EXPECT_TRUE(table.emplace(std::string(key), std::string(english)).second)
        << "in the table twice: " << key;
  }
  return table;
}

// Compares the two maps in both directions, because either one alone would miss something: the
// first loop can't see a key that only the code has, and the second doesn't look at the words. A
// new or reworded text has to be changed in the code's table and in the typed one alike.
TEST(WordTableTest, HoldsExactlyTheTypedKeysAndDefaults) {
  const auto typed = typedTable();
  const auto code = codeTable();
  // Finds keys the code lacks and defaults that differ. All rows are gone through even after a
  // failure, so a change that touches many texts shows its full list in one run.
  for (const auto& [key, english] : typed) {
    // The map is const, so operator[] isn't available, and at() would throw on the first missing
    // key and end the test there. find lets the missing key be named and the loop carry on.
    const auto found = code.find(key);
    if (found == code.end()) {
      ADD_FAILURE() << "missing from the code's table: " << key;
    } else {
      // The words are compared byte by byte: a changed space, a straight quote turned curly or a
      // different placeholder such as %@ for %lld counts as a difference.
      EXPECT_EQ(found->second, english) << key;
    }
  }
  // Only the presence of the key is asked here, since the loop above has already compared the
  // words of every key that both sides have.
  for (const auto& [key, english] : code) {
    EXPECT_TRUE(typed.contains(key)) << "not a catalog key: " << key;
  }
  // This is the number of distinct keys, because repeats fall out while the map is built. The two
  // loops pass when a text is taken out of both tables at once; this fixed number is what notices
  // it, so adding or removing a text means changing it too.
  EXPECT_EQ(typed.size(), 768u);
  // Counts the rows themselves and not the map's keys, so a key that stands twice in the code's
  // table makes this 769 while the map would still hold 768.
  EXPECT_EQ(kWordTable.size(), 768u);
}

// Counts the keys by the part before their first dot. A failure here tells which group gained or
// lost a key, which the single total in the test above can't, and a key moved from one group to
// another is noticed although the total stays the same.
TEST(WordTableTest, CountsKeysPerGroup) {
  // The numbers add up to the 768 keys expected above, so a new text raises its group's number and
  // both totals. The rows can stand in any order, since the map sorts them. A group written twice
  // would keep only its first number.
  const std::map<std::string, std::size_t> expected{
      {"access", 98},   {"reason", 97},   {"trust", 66},   {"scan", 45},      {"setup", 28},
      {"checks", 27},   {"status", 32},   {"area", 22},    {"detail", 18},    {"hold", 25},
      {"log", 19},      {"rules", 22},    {"empty", 12},   {"level", 13},     {"when", 16},
      {"rounds", 18},   {"schedule", 11}, {"skip", 17},    {"change", 10},    {"held", 14},
      {"kind", 9},      {"panel", 9},     {"signer", 8},   {"helper", 10},    {"startup", 20},
      {"downloads", 5}, {"owner", 5},     {"settings", 7}, {"why", 5},        {"download", 4},
      {"filter", 4},    {"group", 3},     {"handoff", 3},  {"notify", 2},     {"about", 11},
      {"scheduled", 3}, {"row", 1},       {"update", 6},   {"heldIssue", 10}, {"desktop", 8},
      {"launch", 15},   {"state", 10},
  };
  // Starts empty and gets its groups from the keys alone, so a group that isn't expected turns up
  // as an entry of its own and is not passed over.
  std::map<std::string, std::size_t> counted;
  for (const auto& entry : kWordTable) {
    // The first dot ends the group, however many follow: "reason.readAll.lines.one" counts for
    // "reason", and "setup.notify.on" for "setup" and not for "notify". The whole part is
    // compared, so "held" and "heldIssue" are two groups, as are "schedule" and "scheduled". A key
    // without a dot would be a group by its full name. A group seen for the first time starts at
    // 0, so its first key makes it 1.
    ++counted[std::string(entry.key.substr(0, entry.key.find('.')))];
  }
  // Maps are equal only if they hold the same groups with the same numbers, so a group that is
  // missing, new or off by one fails here, and gtest prints both sides to compare.
  EXPECT_EQ(counted, expected);
  // Looks at the list typed above and not at the code's table. Its use is for edits to the list: a
  // group entered twice is dropped by the map without a word, and then fewer than 42 are left.
  EXPECT_EQ(expected.size(), 42u);
}

// Every byte of every default has to be plain ASCII, apart from the ellipsis that ends two of the
// labels. This catches curly quotes and long dashes that an editor or a pasted text brings in and
// that are hard to tell from the plain ones by eye.
TEST(WordTableTest, OnlyTwoEllipsesStepOutsideAscii) {
  // One character to a reader, but three bytes in UTF-8. Its size in bytes is what gets cut from
  // the end below, so it is taken from the text and never written as 1.
  constexpr std::string_view kEllipsis = "\u2026";
  for (const auto& [key, english] : kWordTable) {
    // A second view of the same words, so the ellipsis can be cut off here while `english` stays
    // whole for the messages and for the last check.
    std::string_view rest = english;
    // The exception is tied to these two keys and not to the character, so an ellipsis in any
    // other default fails. A third label that needs one has to be added here, and the name of the
    // test then no longer fits.
    if (key == "scan.pick" || key == "panel.settings") {
      // The ellipsis is required and not just allowed: three full stops in its place are plain
      // ASCII and would pass the loop below, but they fail here.
      EXPECT_TRUE(rest.ends_with(kEllipsis)) << key;
      // Cuts only the one at the end, so "Settings…" goes on as "Settings", and a second ellipsis
      // earlier in the words would still be found. The cut is made even if the check above failed,
      // and it needs a default of at least the ellipsis's length.
      rest.remove_suffix(kEllipsis.size());
    }
    // Goes by bytes and not by characters, so one character outside ASCII is reported once for
    // each of its bytes: a curly quote in UTF-8 gives three failures with the same key.
    for (const char c : rest) {
      // char is signed on many platforms, where a byte such as 0xE2 reads as -30 and would pass as
      // less than 0x80. As unsigned char it is 226 and fails, so the cast is what makes the check
      // work there.
      EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << key << ": " << english;
    }
    // Searches the full default and not the shortened view. With a doubled percent sign refused, a
    // % in the table can't stand for an escaped sign, which keeps the search for %lld in the
    // counted texts a plain search for that text.
    EXPECT_EQ(english.find("%%"), std::string_view::npos) << key;
  }
}

// Gathers the keys that have the very same default and compares the groups with a fixed list. Two
// keys that come to share their words by accident are noticed, and so is a pair that was meant to
// match and no longer does because only one of the two was reworded.
TEST(WordTableTest, KeysShareADefaultOnlyWhereTheScreensShowTheSameWords) {
  // Each row is the complete set of keys for one default, and neither the rows nor the keys in
  // them need an order. Another key that reads "Off" therefore has to join the first row and can't
  // get a row of its own beside it. A row must also shrink or go when its keys stop sharing their
  // words.
  const std::set<std::set<std::string>> allowed{
      {"schedule.off", "checks.remoteLogin.off", "checks.screenSharing.off", "checks.short.off"},
      {"checks.sip.on", "checks.firewall.on", "checks.short.on", "setup.notify.on"},
      {"rounds.back", "setup.back"},
      {"access.camera", "access.chip.camera"},
      {"access.microphone", "access.chip.microphone"},
      {"access.location", "access.chip.location"},
      {"area.downloads", "downloads.folder.downloads"},
      {"access.dayAt", "when.on"},
      {"trust.setAside", "log.trustSetAside"},
  };
  // The views used as keys point into the code's table and copy nothing, so they hold only while
  // the table's texts do. The names of the keys are copied, because they are compared with the
  // strings typed above.
  std::map<std::string_view, std::set<std::string>> byDefault;
  // Turns the table round, from words to keys. Only defaults that are the same to the letter meet
  // in one entry: "Camera" gathers access.camera and access.chip.camera, while "Off" and a longer
  // text that begins with "Off." stay apart. Placeholders count as they are written, so
  // access.dayAt and when.on meet under "%@ at %@".
  for (const auto& [key, english] : kWordTable) byDefault[english].insert(std::string(key));
  std::set<std::set<std::string>> shared;
  for (const auto& [english, keys] : byDefault) {
    // Most defaults belong to a single key and are left out here; without this test each of them
    // would need a row in the allowed list. Only the keys are kept, so a shared text can be
    // reworded without touching the list, as long as all of its keys change together.
    if (keys.size() > 1) shared.insert(keys);
  }
  // Compares in both directions at once: a shared default that isn't listed fails, and so does a
  // listed row that no longer occurs in the table.
  EXPECT_EQ(shared, allowed);
}

}  // namespace
}  // namespace tarvik
