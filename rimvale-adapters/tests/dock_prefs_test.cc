// The Dock's kept apps in the Mac user's preferences file: finding, removing and putting back an
// app's tiles, in the file form and the live form.

#include "rimvale-adapters/dock/dock_prefs.h"

#include <gtest/gtest.h>

#include "platform/tests/temporary_folder.h"

namespace rimvale {
namespace {

// The tests write a preferences file into a temporary folder mounted as a Mac disk, run a
// DockPrefs over it, then parse the stored file and compare it whole. The file form is given the
// path itself, while the live form gets the user's roots and a callback that records killall
// arguments. File contents and recorded calls together show whether an operation wrote and whether
// it restarted the Dock. The path has no leading slash because the temporary folder takes it
// relative to its own root.
const std::string kPrefs = "Users/ann/Library/Preferences/com.apple.dock.plist";

base::PlistValue tile(const std::string& id, const std::string& label) {
  return base::PlistDictionary{
      {"tile-data",
       base::PlistDictionary{{"bundle-identifier", id},
                             {"file-label", label},
                             {"file-data", base::PlistDictionary{{"_CFURLString", "file:///x"},
                                                                 {"_CFURLStringType", 15}}}}},
      {"tile-type", "file-tile"},
      {"GUID", 1234567}};
}

// Values of every kind, kept through a rewrite.
const base::PlistDictionary kOtherKeys{
    {"tilesize", 48},
    {"magnification", true},
    {"largesize", 64.5},
    {"mod-count", -3},
    {"blob", base::Bytes{0, 1, 2, 255}},
    {"when", base::Date(700'000'000)},
    {"nested", base::PlistDictionary{{"inner", base::PlistArray{1, "two", false}}}},
};

class DockPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { mac_.folder("Users/ann/Library/Preferences"); }

  // Replaces any "persistent-apps" in the given preferences and writes XML. Since DockPrefs writes
  // binary, a later "bplist00" header proves that the file was rewritten.
  void lay(const base::PlistArray& tiles, base::PlistDictionary preferences = kOtherKeys) {
    preferences.insert_or_assign("persistent-apps", base::PlistValue(tiles));
    mac_.file(kPrefs, base::xmlPlist(preferences).value());
  }
  // A file that does not parse, or is no dictionary, gives an empty dictionary, so the comparison
  // fails instead of crashing the test.
  base::PlistDictionary stored() const {
    const auto value = base::parsePlist(mac_.contents(kPrefs));
    return value && value->dictionary() ? *value->dictionary() : base::PlistDictionary{};
  }
  // The callback captures the fixture, so the returned DockPrefs must not outlive the test.
  DockPrefs live() {
    return DockPrefs::live(
        disk_, Roots::live("/Users/ann", "/tmp", {}),
        [this](const std::vector<std::string>& arguments) { killalls_.push_back(arguments); });
  }
  DockPrefs file() { return DockPrefs::file(disk_, ItemPath("/" + kPrefs)); }

  // Must stay above disk_, whose initializer uses its path.
  platform::testing::TemporaryFolder mac_;
  std::shared_ptr<DiskFileSystem> disk_ = DiskFileSystem::mountedMac(mac_.path());
  // One entry per call, holding that call's arguments.
  std::vector<std::vector<std::string>> killalls_;
};

TEST_F(DockPrefsTest, AMissingFileIsNeverMade) {
  for (const DockPrefs& prefs : {file(), live()}) {
    EXPECT_FALSE(prefs.has("com.example.app"));
    EXPECT_EQ(prefs.remove("com.example.app"), std::nullopt);
    EXPECT_FALSE(prefs.putBack({}));
  }
  EXPECT_FALSE(std::filesystem::exists(mac_.at(kPrefs)));
  EXPECT_TRUE(killalls_.empty());
}

TEST_F(DockPrefsTest, RemovesEveryTileOfTheAppInOrderAndPutsThemBackAtTheEnd) {
  // Tiles 1 and 3 carry the same identifier in different case, with another app's tile between
  // them.
  const base::PlistArray tiles{tile("com.other.one", "One"), tile("com.example.app", "First"),
                               tile("com.other.two", "Two"), tile("COM.EXAMPLE.app", "Second")};
  // The file is laid afresh for each form, but killalls_ keeps growing over both rounds.
  for (const bool isLive : {false, true}) {
    lay(tiles);
    DockPrefs prefs = isLive ? live() : file();
    EXPECT_TRUE(prefs.has("com.Example.APP"));
    const auto removed = prefs.remove("COM.Example.App");
    ASSERT_TRUE(removed);
    ASSERT_EQ(removed->size(), 2u);
    for (std::size_t at = 0; at < 2; ++at) {
      EXPECT_EQ(base::rawText((*removed)[at]).substr(0, 8), "bplist00");
      // Each removed tile is a property list of its own, in Dock order: index 0 is tiles[1] and
      // index 1 is tiles[3].
      EXPECT_EQ(base::parsePlist((*removed)[at]), tiles[at == 0 ? 1 : 3]);
    }
    EXPECT_EQ(mac_.contents(kPrefs).substr(0, 8), "bplist00");
    base::PlistDictionary expected = kOtherKeys;
    expected.insert_or_assign("persistent-apps", base::PlistArray{tiles[0], tiles[2]});
    EXPECT_EQ(stored(), expected);
    EXPECT_FALSE(prefs.has("com.example.app"));

    // The tiles go back in the order given, here reversed, and the byte that is no property list
    // is skipped without failing the call.
    EXPECT_TRUE(prefs.putBack({(*removed)[1], base::Bytes{'x'}, (*removed)[0]}));
    expected.insert_or_assign("persistent-apps",
                              base::PlistArray{tiles[0], tiles[2], tiles[3], tiles[1]});
    EXPECT_EQ(stored(), expected);
  }
  // Both calls come from the live round, one for remove and one for putBack; the file form makes
  // none.
  EXPECT_EQ(killalls_, (std::vector<std::vector<std::string>>{{"Dock"}, {"Dock"}}));
}

TEST_F(DockPrefsTest, AnAppWithoutATileWritesNothing) {
  lay({tile("com.other.one", "One")});
  // These bytes are XML, so even a rewrite with equal values would change them.
  const std::string before = mac_.contents(kPrefs);
  for (const DockPrefs& prefs : {file(), live()}) {
    EXPECT_FALSE(prefs.has("com.example.app"));
    EXPECT_EQ(prefs.remove("com.example.app"), std::nullopt);
  }
  EXPECT_EQ(mac_.contents(kPrefs), before);
  EXPECT_TRUE(killalls_.empty());
}

TEST_F(DockPrefsTest, ThePutBackOfNoTileStillWritesAndRestartsTheDock) {
  lay({tile("com.other.one", "One")});
  // With a file present an empty list succeeds, unlike the missing file above, where the same call
  // returns false.
  EXPECT_TRUE(live().putBack({}));
  EXPECT_EQ(mac_.contents(kPrefs).substr(0, 8), "bplist00");
  EXPECT_EQ(killalls_, (std::vector<std::vector<std::string>>{{"Dock"}}));
  base::PlistDictionary expected = kOtherKeys;
  expected.insert_or_assign("persistent-apps", base::PlistArray{tile("com.other.one", "One")});
  EXPECT_EQ(stored(), expected);
}

TEST_F(DockPrefsTest, TheLiveFormReadsOnlyAnArrayOfTilesAndKeepsWhatItCannotRead) {
  // One entry that is not a dictionary is enough for read to give nothing, even beside a good
  // tile.
  lay({tile("com.other.one", "One"), "not a tile"});
  EXPECT_EQ(live().read(), std::nullopt);
  mac_.file(kPrefs, "not a property list");
  const DockPrefs prefs = live();
  // Writing over an unreadable file would lose the user's other settings, so write refuses and no
  // restart follows.
  EXPECT_FALSE(prefs.write({{"persistent-apps", base::PlistArray{}}}));
  EXPECT_EQ(mac_.contents(kPrefs), "not a property list");
  EXPECT_TRUE(killalls_.empty());
}

TEST(DockKillallTest, RunsTheStandInOfTheToolTable) {
  EXPECT_EQ(platform::MacTools("/tools").program(DockPrefs::kKillall), "/tools/killall");
  // The stand-in answers that nothing matched; the answer is not looked at.
  DockPrefs::liveKillall(platform::MacTools(TARVIK_TOOL_FOLDER))({"Dock"});
}

}  // namespace
}  // namespace rimvale
