#ifndef TARVIK_DEMO_DEMO_MAC_H_
#define TARVIK_DEMO_DEMO_MAC_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "platform/mac_choice.h"

namespace tarvik::demo {

// The places of the demo Mac as a Mac of its one user "fixture" names them: those of a running
// Mac with the home /Users/fixture and the user's temporary folder below /private/var/folders.
// The demo Mac is read as any Mac folder is, so its files name these Mac paths.
rimvale::Roots demoMacRoots();

// One entry of the demo Mac at its Mac path: a folder, a file with its contents, or a link.
struct DemoEntry {
  rimvale::ItemPath path;
  std::optional<std::string> contents = {};  // nothing for a folder or a link
  bool executable = false;
  bool othersMayWrite = false;  // a file every account may change
  bool binary = false;          // written byte for byte
  // For a link: its target, relative to the link's folder ("../../Applications/..."), so the
  // link leads to the same place wherever the Mac is laid out.
  std::optional<std::string> linkTarget = {};
  // Its modification date this many days before the layout, set anew by every layout; 0
  // leaves the date the write gave it.
  double age = 0;

  bool isLink() const { return linkTarget.has_value(); }
  bool isFolder() const { return !contents.has_value() && !isLink(); }
};

// Everything the demo Mac holds, each folder before what it holds: the user "fixture" with a
// library, Downloads and Desktop; the library of all users with its launch agents and daemons;
// app bundles with their property lists and signature sidecars; installer receipts; the
// temporary folders. The places are those of demoMacRoots().
std::vector<DemoEntry> demoMacEntries();

// The startup items of the demo Mac, one of every kind, with what they run (part of
// demoMacEntries()): an app's launch agent, a Homebrew service with its formula's copy, a
// plain shell-script agent that hands over to a second script, a hidden-folder agent that
// fetches and runs code, a launch daemon with a stand-alone tool, one of Apple's tools run
// with orders of its own, a kernel extension, login and logout hooks, crontab lines, a
// program from Downloads with a quarantine mark, and a property list others may change; and
// the system's own programs they run, Apple-signed, in the Mac's sealed system folders.
std::vector<DemoEntry> demoMacStartupItems();

// What Lantern VPN, Tide Tables and Harbor Notes keep besides their bundles (part of
// demoMacEntries()): in the user's library preferences, caches, saved state, web data, a
// maker's folder, group and app containers, crash reports and logs; Lantern VPN's link to its
// program in the binaries folder and the support folder its installer package placed. And what
// the removed app Driftwood (com.driftwood.Editor) left, 40 days old: its preferences, caches,
// support folder, saved state and a launch agent whose program lay in its bundle, with the
// bundle itself in the user's Trash; a young preferences file of another app (3 days); and two
// old installers in Downloads (20 days), Driftwood's and Harbor Notes'.
std::vector<DemoEntry> demoMacLeftovers();

// What the sibling tool lists beside the demo Mac's apps (part of demoMacEntries()): one
// extension, "Tide Watch", in Chrome's profiles "Default" and "Profile 1" (named by a message
// of its default locale, with icons) and in a Firefox profile as an .xpi its extensions.json
// lists; Driftwood Audio's preference pane "Tide Clock" in the user's library and its audio
// unit "Surf" in the library of all users; the Steam game "Harbor Racer" with its manifest, and
// the Battle.net game "Tide Raiders" in the Applications folder. No app bundle is among them.
std::vector<DemoEntry> demoMacBeyondApps();

// Files the built-in rules find, where a quick scan looks (part of demoMacEntries()): a
// ".command" installer in Downloads that fetches a program, strips its quarantine mark and
// opens it; a script on the Desktop that asks for the password in a dialog with a hidden
// answer; a reverse-shell line in a script in the temporary folder "T". Beside them the
// look-alikes a scan passes over: the installer's text in a ".jpg" (never read) and in a ".zip"
// (counted as an archive, never opened). All are test texts of mode 0644, not programs.
std::vector<DemoEntry> demoMacPlantedFiles();

// A file of the demo Mac that a built-in rule matches, at its Mac path (below the Mac's "/"),
// with the identifiers of the rules that match it, in the order the rules file lists them.
struct ExpectedFinding {
  rimvale::ItemPath path;
  std::vector<std::string> rules;
};
// Every file of the demo Mac that a quick scan with the built-in rules finds, in path order.
std::vector<ExpectedFinding> demoMacExpectedFindings();

// What the demo Mac holds for its privacy access, made for the Mac laid out at `unixNow`
// (seconds since 1970), since last uses lie before the layout: its SystemVersion.plist
// (macOS 14.5), the Mac-wide and the account's privacy databases (written with SQLite, the
// account's in write-ahead-log mode), the location-services list (a binary property list) and the
// last-used dates of Harbor Notes (the day before the layout day) and Pixel Parrot (200 days before
// it). Each folder comes before what it holds. Nothing when SQLite cannot make a database.
std::optional<std::vector<DemoEntry>> demoMacAccessEntries(double unixNow);

// The demo Mac's application's holding folder, at its Mac path, and what it holds for a Mac
// laid out at `unixNow` (seconds since 1970): the record of a file held two days before the
// layout day whose held copy was then removed by hand, each folder before what it holds.
rimvale::ItemPath demoMacHeldFolder();
std::vector<DemoEntry> demoMacHeldEntries(double unixNow);

// The start of the UTC day of `unixNow`, from which the demo Mac's last uses are counted.
double demoLayoutDay(double unixNow);

// What the demo Mac's files say of its protections (part of demoMacEntries()): the malware
// list's version, Gatekeeper and the firewall on, Remote Login on and Screen Sharing off in
// the launchd overrides; and Lantern VPN's installer receipt, whose bill lists, as a real one
// does, every folder on the way besides the app's bundle, its launch daemon, its privileged
// helper tool and its support folder with the one file the package put there.
std::vector<DemoEntry> demoMacProtections();

// What Lantern VPN's installer package placed, relative to the Mac's "/", in the order its
// receipt's bill lists them after the folders on the way.
std::vector<std::string> lanternPackagePaths();

enum class Layout {
  update,  // add what is missing and rewrite what differs; anything else stays
  fresh,   // replace the whole folder with a new layout
};

// Lays out the demo Mac into the host folder `folder`, creating it (and its parents) when
// missing. A folder that already holds something other than a demo Mac (one this installation
// marked, or the default demo folder) is left alone and refused, so no one's files are mixed in
// or, with `fresh`, removed. A missing folder, and any folder with `fresh`, is laid out beside
// it, marked as this installation's demo Mac (markDemoMac) and renamed into place once complete
// and on the disk, so it appears whole or not at all; an update of a folder that is there
// replaces its files and the demo's own links one by one, each atomically, and marks it last.
// Links met on the way are refused, never followed. Every layout first removes the siblings
// earlier layouts of the folder left when they were killed midway (removeStaleSiblings).
// The demo key, and where the default demo folder is, are those of `environment`. Nothing on
// success, else a message that names what failed.
std::optional<std::string> layOutDemoMac(
    const std::string& folder, Layout layout,
    const platform::EnvironmentLookup& environment = platform::processEnvironment());

// Marks the Mac in the host folder `folder` as this installation's demo Mac with the demo key of
// `environment` (platform::markDemoMac), unless it holds a valid mark already. Nothing on
// success, else a message that names what failed.
std::optional<std::string> markDemoMac(
    const std::string& folder,
    const platform::EnvironmentLookup& environment = platform::processEnvironment());

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_DEMO_MAC_H_
