// What three of the demo Mac's apps keep besides their bundles, for the leftover finder.

#include <string>
#include <vector>

#include "RimvaleCore/files/roots.h"
#include "demo/demo_mac.h"
#include "demo/plist_text.h"

namespace tarvik::demo {
namespace {

using rimvale::ItemPath;

// Builds the files and folders that apps keep outside their bundles, for three apps and for a
// removed one whose bundle lies in the Trash. Two collectors share the work, one rooted at the
// user's library and one at the home folder, and the add functions append to them.
// demoMacLeftovers then joins the library's list, the home's list and the entries outside both.
// Order matters within a list: a folder given its own entry comes before the files in it.
constexpr std::string_view kCrashUUID = "5D1C9E2A-7B3F-4E8D-9A6C-2F4B8E1D7C3A";
constexpr std::string_view kContainerUUID = "8E2B4C6D-1A3F-4B5E-9C7D-0F2A4B6C8D1E";

// Ages are in days. With 40, the layout sets a date 40 * 86,400 = 3,456,000 seconds before its own
// time; entries of age 0 keep the date of their writing.
constexpr double kDriftwoodAge = 40;
constexpr double kYoungAge = 3;
constexpr double kInstallerAge = 20;

// Entries below one folder of the Mac, each `age` days old.
class Leftovers {
 public:
  explicit Leftovers(ItemPath library) : library_(std::move(library)) {}
  // An entry with a path but neither contents nor a link target stands for a folder.
  void folder(const std::string& below, double age = 0) {
    entries_.push_back({.path = at(below), .age = age});
  }
  void file(const std::string& below, std::string contents, double age = 0) {
    entries_.push_back({.path = at(below), .contents = std::move(contents), .age = age});
  }
  std::vector<DemoEntry> take() { return std::move(entries_); }

 private:
  // Takes a path relative to the collector's root, with slashes between its parts. That root is
  // the home folder in one of the two collectors, despite the field's name.
  ItemPath at(const std::string& below) const { return library_.appending(below); }
  ItemPath library_;
  std::vector<DemoEntry> entries_;
};

void addLanternVPN(Leftovers& library) {
  const std::string id = "com.lanternworks.LanternVPN";
  library.file("Preferences/" + id + ".plist", plistText({{"autoConnect", true}}));
  library.file("Preferences/ByHost/" + id + ".0A1B2C3D4E5F.plist",
               plistText({{"lastServer", "harbor-1"}}));
  library.file("Caches/" + id + "/Cache.db", "cache");
  library.file("Saved Application State/" + id + ".savedState/windows.plist", "state");
  library.folder("HTTPStorages/" + id);
  library.file("Application Support/Lantern Works/" + id + "/servers.json", "[]");
  // Lies beside the folder named after the app's id, so only the vendor folder above it ties it to
  // Lantern VPN.
  library.file("Application Support/Lantern Works/Shared Settings.plist",
               plistText({{"theme", "dark"}}));
  library.file("Group Containers/LW8X3N5P2R.com.lanternworks.shared/state.plist",
               plistText({{"connected", false}}));
  library.folder("Application Scripts/LW8X3N5P2R.com.lanternworks.shared");
  // Two JSON objects, one per line: the first names the app and its bundle id, the second is the
  // report's body.
  library.file("Logs/DiagnosticReports/Lantern VPN-2026-12-01-101010.ips",
               "{\"app_name\":\"Lantern VPN\",\"bundleID\":\"" + id + "\"}\n{\"crashed\":true}\n");
  library.file(
      "Application Support/CrashReporter/Lantern VPN_" + std::string(kCrashUUID) + ".plist",
      plistText({{"SubmitCrashReports", false}}));
}

void addTideTables(Leftovers& library) {
  // The container folder is named by a UUID, so its name says nothing of the app. The identifier
  // in the metadata file is what leads from this folder to com.tidewise.TideTables.
  const std::string container = "Containers/" + std::string(kContainerUUID);
  library.file(container + "/.com.apple.containermanagerd.metadata.plist",
               plistText({{"MCMMetadataIdentifier", "com.tidewise.TideTables"}}));
  library.folder(container + "/Data");
  library.file("Group Containers/TW4M7C2Q9L.com.tidewise.shared/stations.plist",
               plistText({{"favourite", "Harbor Point"}}));
}

void addHarborNotes(Leftovers& library) {
  library.file("Caches/com.harborsoft.notes/Cache.db", "cache");
  // Named like a preferences file but kept in a Backups folder under the app's display name, so id
  // and name both occur in one path.
  library.file("Application Support/Harbor Notes/Backups/com.harborsoft.notes.plist",
               plistText({{"lastBackup", "2026-12-01"}}));
  library.file("Logs/Harbor Notes/notes.log", "started\n");
}

// What the removed app Driftwood left in the user's library, and its bundle in the Trash.
void addDriftwood(Leftovers& library, Leftovers& home) {
  const std::string id = "com.driftwood.Editor";
  const double age = kDriftwoodAge;
  library.file("Preferences/" + id + ".plist", plistText({{"fontSize", 13}}), age);
  // The folder has its own entry so that it can be aged too, and it comes before its files. The
  // layout creates entries in list order and dates them in reverse, so the folder is dated after
  // its contents.
  library.folder("Caches/" + id, age);
  library.file("Caches/" + id + "/Cache.db", "cache", age);
  library.file("Caches/" + id + "/fsCachedData", "data", age);
  library.folder("Application Support/" + id, age);
  library.file("Application Support/" + id + "/Documents.sqlite", "documents", age);
  library.folder("Saved Application State/" + id + ".savedState", age);
  library.file("Saved Application State/" + id + ".savedState/windows.plist", "state", age);
  // The agent still names a program under /Applications, while the bundle added below lies in the
  // Trash.
  library.file("LaunchAgents/" + id + ".agent.plist",
               plistText({{"Label", id + ".agent"},
                          {"Program", "/Applications/Driftwood.app/Contents/MacOS/agent"},
                          {"RunAtLoad", true}}),
               age);
  home.file(".Trash/Driftwood.app/Contents/Info.plist",
            plistText({{"CFBundleIdentifier", id}, {"CFBundleName", "Driftwood"}}));
  // Carries another app's id and is 3 days old, against 40 for Driftwood's own files.
  library.file("Preferences/com.mistral.Sketch.plist", plistText({{"brush", "round"}}), kYoungAge);
  home.file("Downloads/Driftwood-2.1.dmg", "disk image of Driftwood 2.1\n", kInstallerAge);
  home.file("Downloads/HarborNotes-2.4.1.dmg", "disk image of Harbor Notes 2.4.1\n", kInstallerAge);
}

// What Lantern VPN keeps outside the user's library: the link to its program that it offers
// in the binaries folder, and the support folder its installer package placed.
std::vector<DemoEntry> lanternOutsideTheLibrary(const rimvale::Roots& roots) {
  // The link target is relative, so it stays inside the host folder the demo Mac is laid out in.
  // It climbs three levels, so the first binaries folder must lie three deep, as /usr/local/bin
  // does.
  return {
      DemoEntry{.path = roots.binaries.front().appending("lantern-vpn"),
                .linkTarget = "../../../Applications/Lantern VPN.app/Contents/MacOS/Lantern VPN"},
      DemoEntry{.path = roots.localLibrary.appending(
                    std::vector<std::string>{"Application Support", "LanternVPN", "tunnel.conf"}),
                .contents = "server = harbor-1.lanternworks.example\n"},
  };
}

}  // namespace

std::vector<DemoEntry> demoMacLeftovers() {
  const rimvale::Roots roots = demoMacRoots();
  Leftovers library(roots.library());
  addLanternVPN(library);
  addTideTables(library);
  addHarborNotes(library);
  // Driftwood needs a second collector because its bundle and disk image lie in the home folder,
  // outside the library.
  Leftovers home(roots.home);
  addDriftwood(library, home);
  std::vector<DemoEntry> entries = library.take();
  for (DemoEntry& entry : home.take()) entries.push_back(std::move(entry));
  for (DemoEntry& entry : lanternOutsideTheLibrary(roots)) entries.push_back(std::move(entry));
  return entries;
}

}  // namespace tarvik::demo
