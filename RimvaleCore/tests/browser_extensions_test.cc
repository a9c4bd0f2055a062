// The extensions of the seven browsers' profiles and their findings.

#include "RimvaleCore/leftovers/browser_extensions.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/tests/link_following_file_system.h"

namespace rimvale {
namespace {

// Builds a home folder in memory and scans it. Tests write through fs, while scan() reads the same
// tree through disk. The tree has to be declared first, because fs and disk are initialised from
// it in declaration order.
class BrowserExtensionsScanTest : public ::testing::Test {
 protected:
  std::shared_ptr<MemoryFileSystem> tree = std::make_shared<MemoryFileSystem>(base::Date(0));
  MemoryFileSystem& fs = *tree;
  // Read as the disk reads, so that a name that climbs or a link would lead out.
  test_doubles::LinkFollowingFileSystem disk{tree};
  Roots roots = Roots::fixture(ItemPath("/"));

  std::string support(const std::string& below) const {
    return roots.library().appending("Application Support").appending(below).string();
  }
  std::string chrome(const std::string& below) const { return support("Google/Chrome/" + below); }
  // A Chromium-type extension of one version folder with `manifest`.
  std::string chromium(const std::string& folder, const std::string& id,
                       const std::string& manifest, const std::string& version = "1.0_0") {
    // The returned path is the extension's folder, which is what a scan reports; tests append the
    // version folder themselves to reach the files in it.
    const std::string extension = support(folder + "/Extensions/" + id);
    fs.file(extension + "/" + version + "/manifest.json", manifest);
    return extension;
  }
  std::vector<BrowserExtension> scan() const { return BrowserExtensions::scan(roots, disk); }
  std::vector<std::string> ids() const {
    std::vector<std::string> found;
    // Keeps the order of the scan, so comparing the result checks the order as well as the
    // members.
    for (const BrowserExtension& extension : scan()) found.push_back(extension.id);
    return found;
  }
};

TEST_F(BrowserExtensionsScanTest, ReadsOnlyFoldersOfTheDataFolderAsProfiles) {
  EXPECT_TRUE(scan().empty());
  fs.folder(roots.home.string());
  EXPECT_TRUE(scan().empty());

  fs.file(chrome("Local State"), "{}");
  // The data folder is not itself a profile, so an Extensions folder directly inside it is not
  // read. Taken as a profile, that folder has no Extensions folder of its own either.
  fs.file(chrome("Extensions/loose/1.0_0/manifest.json"), R"({"name":"Loose"})");
  EXPECT_TRUE(scan().empty());
  // A profile needs no known name: a folder of the data folder that holds extensions is enough.
  chromium("Google/Chrome/NotAProfile", "kept", R"({"name":"Kept"})");
  EXPECT_EQ(ids(), std::vector<std::string>{"kept"});
}

TEST_F(BrowserExtensionsScanTest, PassesOverWhatThePreferencesMarkAsNotTheUsers) {
  for (const char* id : {"bydefault", "mine", "external", "oem", "flagone"}) {
    chromium("Google/Chrome/Default", id, R"({"name":"x"})");
  }
  // Only "mine" has nothing against it. "external" is passed over for its location of 10 although
  // both flags are false, and "oem" for its flag, whatever its location given as text.
  fs.file(chrome("Default/Preferences"), R"({"extensions":{"settings":{
      "bydefault":{"was_installed_by_default":false},
      "mine":{"location":1,"was_installed_by_default":false,"was_installed_by_oem":false},
      "external":{"location":10,"was_installed_by_default":false,"was_installed_by_oem":false},
      "oem":{"location":"5","was_installed_by_oem":true}}}})");
  // Both files are consulted: the true for "bydefault" here outweighs the false in Preferences.
  // "flagone" is passed over with the number 1 in place of true.
  fs.file(chrome("Default/Secure Preferences"), R"({"extensions":{"settings":{
      "bydefault":{"was_installed_by_default":true},
      "flagone":{"was_installed_by_default":1}}}})");
  EXPECT_EQ(ids(), std::vector<std::string>{"mine"});
}

TEST_F(BrowserExtensionsScanTest, ReadsTheLastVersionFolderInListingOrder) {
  // The folders are ordered as text, where "1.10_0" comes before "1.9_0" because 1 sorts before 9.
  // The last one is therefore 1.9_0, although 1.10 is the higher version number.
  const std::string extension =
      chromium("Google/Chrome/Default", "twov", R"({"name":"Nine","version":"1.9"})", "1.9_0");
  fs.file(extension + "/1.10_0/manifest.json", R"({"name":"Ten","version":"1.10"})");
  // This extension and the two after it must not be listed: one has no file named exactly
  // manifest.json, one has a manifest that is an array, and one has its manifest outside a version
  // folder.
  fs.file(support("Google/Chrome/Default/Extensions/nomanifest/1.0_0/manifest.json.bak"), "{}");
  chromium("Google/Chrome/Default", "notanobject", "[]");
  fs.file(support("Google/Chrome/Default/Extensions/filesonly/manifest.json"),
          R"({"name":"Files"})");

  const auto found = scan();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Nine");
  EXPECT_EQ(found[0].version, "1.9");
  // The path is the extension's folder with all its versions, not the version folder that was
  // read.
  EXPECT_EQ(found[0].paths, std::vector<ItemPath>{ItemPath(extension)});
  EXPECT_EQ(found[0].profiles, std::vector<std::string>{"Default"});
}

TEST_F(BrowserExtensionsScanTest, NamesAMessageOnlyFromAMessagesFileOfTheVersionFolder) {
  const std::string manifest = R"({"name":"__MSG_appName__","default_locale":"de"})";
  const std::string version = chromium("Google/Chrome/Default", "found", manifest) + "/1.0_0";
  // Message keys match without regard to case. The entry spelled exactly like the name has no
  // message, so it must not stop the search from using APPNAME.
  fs.file(version + "/_locales/de/messages.json",
          R"({"other":{"message":"No"},"APPNAME":{"message":"Gefunden"},"appName":{}})");
  // There is no messages file here, so the id stands in for the name.
  chromium("Google/Chrome/Default", "missing", manifest);
  // Without a default_locale the en folder is used.
  const std::string english =
      chromium("Google/Chrome/Default", "english", R"({"name":"__MSG_n__"})") + "/1.0_0";
  fs.file(english + "/_locales/en/messages.json", R"({"n":{"message":"English"}})");
  // From _locales, "../.." leads up to the extension's own folder, where the next line puts a
  // messages file that would answer. It lies outside the version folder, so the id is shown
  // instead.
  chromium("Google/Chrome/Default", "climbs", R"({"name":"__MSG_n__","default_locale":"../.."})");
  fs.file(support("Google/Chrome/Default/Extensions/climbs/messages.json"),
          R"({"n":{"message":"Outside"}})");
  const std::string linked =
      chromium("Google/Chrome/Default", "linked", R"({"name":"__MSG_n__"})") + "/1.0_0";
  fs.file(support("Elsewhere/en/messages.json"), R"({"n":{"message":"Linked"}})");
  // Through this link en/messages.json can be read, but the file really lies elsewhere, so its
  // message must not be used.
  fs.link(linked + "/_locales", support("Elsewhere"));
  chromium("Google/Chrome/Default", "notext", R"({"name":7})");

  std::map<std::string, std::string> names;
  for (const BrowserExtension& extension : scan()) names[extension.id] = extension.name;
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"climbs", "climbs"},
                                                       {"english", "English"},
                                                       {"found", "Gefunden"},
                                                       {"linked", "linked"},
                                                       {"missing", "missing"},
                                                       {"notext", "notext"}}));
}

TEST_F(BrowserExtensionsScanTest, TakesTheLargestNumberedIconThatIsAFileOfTheVersion) {
  // Adds one extension and scans again; the earlier ones stay in the tree, so the result is picked
  // by id. Cutting off the version folder leaves the icon's path below it. "none" means listed
  // without an icon, and "unlisted" means not found at all.
  const auto iconOf = [&](const std::string& id, const std::string& icons) {
    const std::string version =
        chromium("Google/Chrome/Default", id, R"({"icons":)" + icons + "}") + "/1.0_0";
    fs.file(version + "/i16.png", "png");
    fs.file(version + "/i128.png", "png");
    fs.file(version + "/sub/deep.png", "png");
    fs.file(support("Google/Chrome/Default/Extensions/" + id + "/out.png"), "png");
    for (const BrowserExtension& extension : scan()) {
      if (extension.id == id) {
        return extension.icon ? extension.icon->string().substr(version.size())
                              : std::string("none");
      }
    }
    return std::string("unlisted");
  };
  // Sizes compare as numbers: as text, "128" would sort before "16" and the small icon would win.
  // The key "x" is no number and is ignored.
  EXPECT_EQ(iconOf("big", R"({"16":"i16.png","128":"i128.png","x":"sub/deep.png"})"), "/i128.png");
  // The larger icon exists, but outside the version folder, so the next size down is taken.
  EXPECT_EQ(iconOf("climb", R"({"128":"../out.png","16":"i16.png"})"), "/i16.png");
  // A leading plus sign is accepted in the size, and surplus slashes are dropped from the path.
  EXPECT_EQ(iconOf("slashes", R"({"+48":"//sub///deep.png"})"), "/sub/deep.png");
  // The largest entry names a folder and not a file, so the choice again moves down.
  EXPECT_EQ(iconOf("folder", R"({"128":"sub","16":"i16.png"})"), "/i16.png");
  EXPECT_EQ(iconOf("nonumber", R"({"x":"i16.png"})"), "none");
  // One value that is not text voids the whole set of icons, so even the valid 16 is not used.
  EXPECT_EQ(iconOf("notext", R"({"16":"i16.png","32":1})"), "none");
}

TEST_F(BrowserExtensionsScanTest, MergesOneBrowsersProfilesAndKeepsBrowsersApart) {
  const std::string first =
      chromium("Google/Chrome/Default", "same", R"({"name":"First","version":"1"})");
  const std::string second = chromium("Google/Chrome/Profile 1", "same",
                                      R"({"name":"Second","version":"2","icons":{"1":"i.png"}})");
  fs.file(second + "/1.0_0/i.png", "png");
  chromium("Google/Chrome/Default", "alpha", "{}");
  const std::string brave = chromium("BraveSoftware/Brave-Browser/Default", "same", "{}");

  const auto found = scan();
  // Four folders give three entries, because only the two copies of "same" within Chrome are
  // merged.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].id, "alpha");
  const BrowserExtension& merged = found[1];
  EXPECT_EQ(merged.browser, Browser::chrome);
  // Name and version come from the first profile's copy, even though the second has the higher
  // version.
  EXPECT_EQ(merged.name, "First");
  EXPECT_EQ(merged.version, "1");
  EXPECT_EQ(merged.paths, (std::vector<ItemPath>{ItemPath(first), ItemPath(second)}));
  EXPECT_EQ(merged.profiles, (std::vector<std::string>{"Default", "Profile 1"}));
  // The first copy has no icon, so this gap is filled from the second.
  EXPECT_EQ(merged.icon, ItemPath(second + "/1.0_0/i.png"));
  EXPECT_EQ(merged.size, fs.size(ItemPath(first)) + fs.size(ItemPath(second)));
  EXPECT_EQ(found[2].browser, Browser::brave);
  EXPECT_EQ(found[2].paths, std::vector<ItemPath>{ItemPath(brave)});
  // Brave's manifest names nothing, so the id is used; the names of Chrome's copies of the same id
  // do not carry over.
  EXPECT_EQ(found[2].name, "same");
}

TEST_F(BrowserExtensionsScanTest, SumsTheCopiesSizesWithoutWrapping) {
  constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
  for (const char* profile : {"Default", "Profile 1"}) {
    const std::string extension = chromium("Google/Chrome/" + std::string(profile), "big", "{}");
    // Each blob is 2^62 bytes, so two of them make 2^63, one more than the largest value. The sum
    // must stop there and not turn negative.
    fs.sized(extension + "/1.0_0/blob", kLargest / 2 + 1);
  }
  const auto found = scan();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, kLargest);
}

TEST_F(BrowserExtensionsScanTest, ReadsFirefoxXpiFilesNamedFromTheProfilesList) {
  const std::string profile = support("Firefox/Profiles/abc.default");
  // The list only supplies names and versions. "other@x" is in it without a file and is not
  // reported, and of the two entries for "listed@x" the first counts.
  fs.file(profile + "/extensions.json", R"({"addons":[
      {"id":"other@x","defaultLocale":{"name":"Other"}},
      {"id":"listed@x","version":"2.1","defaultLocale":{"name":"Listed"}},
      {"id":"listed@x","defaultLocale":{"name":"Second entry"}}]})");
  fs.file(profile + "/extensions/listed@x.xpi", "zip");
  fs.file(profile + "/extensions/unlisted@x.xpi", "zip");
  // The ending is matched by case, so this file is passed over.
  fs.file(profile + "/extensions/upper@x.XPI", "zip");
  // A folder with the right ending counts like a file.
  fs.folder(profile + "/extensions/unpacked@x.xpi");

  const auto found = scan();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].id, "listed@x");
  EXPECT_EQ(found[0].name, "Listed");
  EXPECT_EQ(found[0].version, "2.1");
  EXPECT_EQ(found[0].paths, std::vector<ItemPath>{ItemPath(profile + "/extensions/listed@x.xpi")});
  EXPECT_EQ(found[0].profiles, std::vector<std::string>{"abc.default"});
  EXPECT_EQ(found[0].icon, std::nullopt);
  EXPECT_EQ(found[1].id, "unlisted@x");
  // A file missing from the list is still reported, with its id as the name and an empty version.
  EXPECT_EQ(found[1].name, "unlisted@x");
  EXPECT_EQ(found[1].version, "");
  EXPECT_EQ(found[2].id, "unpacked@x");

  // Replaces the list with one that gives no name for the extension. The file alone keeps it in
  // the results, now under its id.
  fs.file(profile + "/extensions.json", R"({"addons":[{"id":"listed@x"}, 3]})");
  EXPECT_EQ(scan()[0].name, "listed@x");
}

TEST(BrowserExtensionsFindingsTest, HoldOneCertainMatchPerCopyStillThere) {
  MemoryFileSystem fs{base::Date(0)};
  // The parent of the manifest is the version folder and the parent of that is the extension's
  // folder.
  const ItemPath kept =
      fs.file("/Users/me/Default/Extensions/abc/1/manifest.json", "{}").parent().parent();
  // Paths and profiles correspond by index. The second path was never created, so it stands for a
  // copy removed since the scan.
  const BrowserExtension extension{.browser = Browser::chrome,
                                   .id = "abc",
                                   .name = "Sample",
                                   .version = "1.2",
                                   .paths = {kept, ItemPath("/Users/me/Profile 1/Extensions/abc")},
                                   .profiles = {"Default", "Profile 1"}};
  const Findings findings = BrowserExtensions::findings(extension, fs);
  EXPECT_EQ(findings.app.path, kept);
  EXPECT_EQ(findings.app.bundleID, "extension.chrome.abc");
  EXPECT_EQ(findings.app.name, "Sample");
  EXPECT_EQ(findings.app.version, "1.2");
  // Only the copy that exists gives a match.
  ASSERT_EQ(findings.matches.size(), 1u);
  const Match& match = findings.matches[0];
  EXPECT_EQ(match.path, kept);
  EXPECT_EQ(match.kind, Kind::browserExtension);
  EXPECT_EQ(match.tier, Tier::certain);
  EXPECT_EQ(match.rule, Rule::bundle);
  // The reason names the profile at the same index as the path, here "Default".
  EXPECT_EQ(match.reason, Reason::extensionIn("Sample", "Chrome", "Default"));
  // Size and node are read from the file system when the findings are made; the extension's own
  // size was not set here.
  EXPECT_EQ(match.size, fs.size(kept));
  EXPECT_EQ(match.node, fs.node(kept));
  EXPECT_FALSE(match.needsRoot);
  // The vanished second copy is left out silently: it is reported neither as refused nor as
  // unreadable.
  EXPECT_TRUE(findings.refused.empty());
  EXPECT_TRUE(findings.unreadable.empty());
}

TEST(BrowserExtensionsFindingsTest, StandForAFirefoxExtensionWithAnUnsignedIdentity) {
  MemoryFileSystem fs{base::Date(0)};
  const ItemPath xpi = fs.file("/p/extensions/ab.xpi", "zip");
  const BrowserExtension extension{.browser = Browser::firefox,
                                   .id = "ab",
                                   .name = "ab",
                                   .version = "",
                                   .paths = {xpi},
                                   .profiles = {"p"}};
  // An extension has no bundle to read, so the identity is assembled: the id joins the browser's
  // name and the extension's, and facts that it cannot supply hold fixed values, such as a
  // modified date in the distant past.
  const AppIdentity app = BrowserExtensions::findings(extension, fs).app;
  EXPECT_EQ(app.bundleID, "extension.firefox.ab");
  EXPECT_EQ(app.source, AppSource::browserExtension);
  EXPECT_EQ(app.architectures, std::vector<std::string>{"arm64"});
  EXPECT_EQ(app.signature, SignatureFacts::unsigned_);
  EXPECT_FALSE(app.ownedByRoot);
  EXPECT_EQ(app.modified, base::Date::distantPast());
  EXPECT_EQ(app.displayName, std::nullopt);
  EXPECT_TRUE(app.nestedIDs.empty());
}

}  // namespace
}  // namespace rimvale
