// What the demo Mac holds that the sibling tool lists beside its apps: browser extensions,
// add-ons and games. None of it is an app bundle in an application folder.

#include <string>
#include <vector>

#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/files/roots.h"
#include "base/json.h"
#include "demo/demo_mac.h"
#include "demo/plist_text.h"

namespace tarvik::demo {
namespace {

using rimvale::ItemPath;
using Parts = std::vector<std::string>;

// Builds in memory the files of two Chrome profiles, a Firefox profile, two add-on bundles and two
// games; nothing is written to disk here. demoMacBeyondApps gets the demo's roots, passes one
// Entries collector through the helpers in turn and moves the finished list out. Only files are
// collected, without entries for the folders around them, so those folders must exist by the time
// the layout writes each file.
constexpr std::string_view kExtensionID = "kdhmcpalgbnmefhiojokfpldcnhgaaej";

// A 1×1 PNG image.
const std::string kIcon(
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
    "\x00\x01\x08\x06\x00\x00\x00\x1F\x15\xC4\x89\x00\x00\x00\x0D\x49\x44\x41\x54\x78\x9C\x63"
    "\xD0\xAA\x3F\xF0\x1F\x00\x04\xA9\x02\x69\xB9\xF8\xD8\x0C\x00\x00\x00\x00\x49\x45\x4E\x44"
    "\xAE\x42\x60\x82",
    70);

class Entries {
 public:
  void file(const ItemPath& path, std::string contents, bool binary = false) {
    entries_.push_back({.path = path, .contents = std::move(contents), .binary = binary});
  }
  void json(const ItemPath& path, const base::Json& json) { file(path, json.dump(2) + "\n"); }
  // Moves the list out of the collector, so this comes after the last file is added.
  std::vector<DemoEntry> take() { return std::move(entries_); }

 private:
  std::vector<DemoEntry> entries_;
};

// One Chrome profile holding the extension, whose name is a message of its default locale.
void addChromeProfile(Entries& entries, const ItemPath& profile) {
  // The id is both the settings key in Preferences and the folder name under Extensions. The two
  // must stay equal, or the record and the files would describe different extensions.
  const std::string id(kExtensionID);
  entries.json(profile.appending("Preferences"),
               {{"extensions",
                 {{"settings", {{id, {{"location", 1}, {"was_installed_by_default", false}}}}}}}});
  const ItemPath version = profile.appending(Parts{"Extensions", id, "2.1.0_0"});
  // The name takes three steps to resolve: __MSG_extensionName__ gives the key extensionName,
  // default_locale picks _locales/en/messages.json, and the message there is "Tide Watch".
  // Changing the key or the locale in one file alone breaks the chain.
  entries.json(version.appending("manifest.json"),
               {{"manifest_version", 3},
                {"name", "__MSG_extensionName__"},
                {"version", "2.1.0"},
                {"default_locale", "en"},
                {"icons", {{"16", "icons/icon16.png"}, {"128", "icons/icon128.png"}}}});
  entries.json(version.appending(Parts{"_locales", "en", "messages.json"}),
               {{"extensionName", {{"message", "Tide Watch"}}}});
  for (const char* icon : {"icon16.png", "icon128.png"}) {
    // The names must match the icon paths in the manifest. kIcon is built with an explicit length
    // of 70 because it contains zero bytes, at the first of which a plain C string would end.
    entries.file(version.appending(Parts{"icons", icon}), kIcon, true);
  }
}

void addBrowsers(Entries& entries, const ItemPath& support) {
  for (const char* profile : {"Default", "Profile 1"}) {
    addChromeProfile(entries, support.appending(Parts{"Google", "Chrome", profile}));
  }
  const ItemPath firefox = support.appending(Parts{"Firefox", "Profiles", "x7k2m9qa.default"});
  const std::string xpi = "tidewatch@example.org";
  entries.json(
      firefox.appending("extensions.json"),
      {{"schemaVersion", 36},
       {"addons",
        {{{"id", xpi}, {"version", "2.1.0"}, {"defaultLocale", {{"name", "Tide Watch"}}}}}}});
  // The file name is the add-on id from extensions.json plus ".xpi". The content is a line of
  // text, so nothing can unpack it.
  entries.file(firefox.appending(Parts{"extensions", xpi + ".xpi"}), "demo extension archive\n");
}

// An add-on bundle of Driftwood Audio.
void addAddOn(Entries& entries, const ItemPath& bundle, const std::string& id) {
  const ItemPath contents = bundle.appending("Contents");
  entries.file(contents.appending("Info.plist"), plistText({{"CFBundleIdentifier", id},
                                                            {"CFBundleName", bundle.name()},
                                                            {"CFBundleShortVersionString", "1.3"},
                                                            {"CFBundleVersion", "130"}}));
  // States the signer in a JSON file inside the bundle, as nothing here signs it. The file name
  // comes from SidecarSignatures, and the team must equal the one in the signer's parentheses.
  entries.json(
      contents.appending(Parts{"Resources", std::string(rimvale::SidecarSignatures::file)}),
      {{"team", "DW5K8P3N7Q"},
       {"signer", "Developer ID Application: Driftwood Audio (DW5K8P3N7Q)"}});
}

void addGames(Entries& entries, const rimvale::Roots& roots) {
  const ItemPath steam =
      roots.library().appending(Parts{"Application Support", "Steam", "steamapps"});
  // The number in the file name repeats the appid inside, and installdir names the folder below
  // "common" that holds the game's data.
  entries.file(steam.appending("appmanifest_412830.acf"),
               "\"AppState\"\n{\n\t\"appid\"\t\t\"412830\"\n\t\"Universe\"\t\t\"1\"\n"
               "\t\"name\"\t\t\"Harbor Racer\"\n\t\"installdir\"\t\t\"Harbor Racer\"\n"
               "\t\"SizeOnDisk\"\t\t\"24\"\n}\n");
  entries.file(steam.appending(Parts{"common", "Harbor Racer", "game.dat"}), "demo game data\n");
  const ItemPath battleNet = roots.applications.front().appending("Tide Raiders");
  // The first row names the columns and the second fills them, split at the bars: the third
  // column, Version, reads 1.0.4.2031.
  entries.file(battleNet.appending(".build.info"),
               "Branch!STRING:0|Active!DEC:1|Version!STRING:0\nus|1|1.0.4.2031\n");
  entries.file(battleNet.appending(Parts{"Data", "data.000"}), "demo game data\n");
}

}  // namespace

std::vector<DemoEntry> demoMacBeyondApps() {
  const rimvale::Roots roots = demoMacRoots();
  Entries entries;
  addBrowsers(entries, roots.library().appending("Application Support"));
  addAddOn(entries, roots.library().appending(Parts{"PreferencePanes", "Tide Clock.prefPane"}),
           "com.driftwoodaudio.TideClock");
  addAddOn(entries,
           roots.localLibrary.appending(Parts{"Audio", "Plug-Ins", "Components", "Surf.component"}),
           "com.driftwoodaudio.Surf");
  addGames(entries, roots);
  return entries.take();
}

}  // namespace tarvik::demo
