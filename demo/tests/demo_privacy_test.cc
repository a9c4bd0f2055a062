// The demo Mac's privacy stores read end to end, as the application reads them.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "RimvaleCore/files/roots.h"
#include "TarvikCore/access/access_list.h"
#include "base/plist.h"
#include "demo/demo_inventory.h"
#include "demo/demo_mac.h"
#include "mac-adapters/access/access_look.h"
#include "mac-adapters/access/access_reader.h"
#include "mac-adapters/access/finder_mac.h"
#include "mac-adapters/access/live_use_reader.h"
#include "mac-adapters/mac/mac_attributes.h"
#include "mac-adapters/mac/system_version.h"
#include "mac-adapters/signatures/demo_requirement.h"
#include "mac-adapters/signatures/demo_signatures.h"
#include "platform/mac_choice.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::demo {
namespace {

using rimvale::ItemPath;

// Seconds in a day, for taking whole days off Unix times: 200 days is 17,280,000 seconds.
constexpr double kPrivacyDay = 86400;

// Gives each test a demo Mac of its own in a temporary folder, reached by two roads. Files are
// changed through host paths such as folder.at("mac/System/..."), and read back through `fs`,
// whose paths start at the Mac's own "/". A change made by the first road is what the next read by
// the second sees.
class DemoPrivacyTest : public ::testing::Test {
 protected:
  platform::testing::TemporaryFolder folder;
  // Shares its name with the namespace `base`. An expression such as base::Date still means the
  // namespace, since a name before "::" is looked up among namespaces and types, not data members.
  ItemPath base;  // the Mac's "/"
  std::shared_ptr<const rimvale::FileSystem> fs;
  rimvale::Roots roots;
  // Unix seconds taken just before the layout. It also serves as the time of reading, so the
  // expected dates don't depend on how long a test runs.
  double laidOut = 0;
  // Paths in the order they were opened. Every readStores() adds to the list, so a test that reads
  // more than once clears it in between.
  std::vector<std::string> opened;

  void SetUp() override {
    laidOut = static_cast<double>(::time(nullptr));
    // A fatal failure in SetUp keeps googletest from running the test's body, so no test goes on
    // with a null `fs`.
    ASSERT_EQ(layOutDemoMac(folder.at("mac"), Layout::update), std::nullopt);
    fs = rimvale::DiskFileSystem::mountedMac(folder.at("mac"));
    roots = demoMacRoots();
  }

  // The three stores, read with the macOS version the Mac says, every path recorded.
  GrantRead readStores() {
    // The real reader is wrapped, not replaced: the stores are read from the laid-out files, and
    // the wrapper merely notes each path on the way. The macOS version is looked up again at every
    // call, so a version written between two calls counts for the second.
    const PrivacyFiles::Open read = PrivacyFiles::read(fs);
    const PrivacyFiles files = PrivacyFiles::live([] { return true; }, [] { return true; },
                                                  macMajorVersion(*fs, base), roots.home,
                                                  /*scripted=*/false,
                                                  [&](const ItemPath& path) {
                                                    // Recorded before the read is tried, so a path whose
                                                    // read fails is listed too.
                                                    opened.push_back(path.string());
                                                    return read(path);
                                                  },
                                                  base);
    return readAccess(files, base::Date::fromUnix(laidOut));
  }
  // Replaces the whole property list with one that holds just ProductVersion. The stream is a
  // temporary, closed at the end of the statement, so the text is on disk before the next read.
  void writeVersion(const std::string& version) {
    std::ofstream(folder.at("mac/System/Library/CoreServices/SystemVersion.plist"))
        << *base::xmlPlist(base::PlistDictionary{{"ProductVersion", version}});
  }
  // The day before which the layout counts its last uses.
  double layoutDay() const { return demoLayoutDay(laidOut); }
};

// Takes one Mac through three versions: the one laid out, 27, and none at all. The paths opened
// are checked beside the states, because a store reported as locked must also have been left
// alone.
TEST_F(DemoPrivacyTest, ReadsTheFixedPathsByTheMacsVersion) {
  // Compared as a vector, so the order of opening counts as well: Mac-wide, account, location.
  const std::vector<std::string> all{
      "/Library/Application Support/com.apple.TCC/TCC.db",
      "/Users/fixture/Library/Application Support/com.apple.TCC/TCC.db",
      "/private/var/db/locationd/clients.plist"};
  EXPECT_EQ(macMajorVersion(*fs, base), 14);
  EXPECT_TRUE(readStores().account.isRead());
  EXPECT_EQ(opened, all);

  writeVersion("27.0");
  EXPECT_EQ(macMajorVersion(*fs, base), 27);
  opened.clear();
  // From the major version 27 the reading reports the account's store as locked without opening
  // it, which is why all[1] is missing from the paths below.
  EXPECT_EQ(readStores().account.state, GrantCoverage::Case::locked);
  EXPECT_EQ(opened, (std::vector<std::string>{all[0], all[2]}));

  std::filesystem::remove(folder.at("mac/System/Library/CoreServices/SystemVersion.plist"));
  // With no version file the major version is 0, and all three stores are opened as they are at
  // 14: an unknown version doesn't lock the account's store.
  EXPECT_EQ(macMajorVersion(*fs, base), 0);
  opened.clear();
  EXPECT_TRUE(readStores().account.isRead());
  EXPECT_EQ(opened, all);
}

TEST_F(DemoPrivacyTest, EveryStoreReadsWithTheUnreadableRowCounted) {
  const GrantRead read = readStores();
  ASSERT_TRUE(read.macWide.isRead());
  ASSERT_TRUE(read.account.isRead());
  ASSERT_TRUE(read.location.isRead());
  EXPECT_EQ(read.macWide.grants().size(), 6u);
  // A row that can't be read is tallied under its kind and doesn't spoil its store, which still
  // counts as read.
  EXPECT_EQ(read.macWide.unreadable, (std::map<AccessKind, int>{{AccessKind::screen, 1}}));
  EXPECT_EQ(read.account.grants().size(), 5u);
  EXPECT_TRUE(read.account.unreadable.empty());
  ASSERT_EQ(read.location.grants().size(), 2u);

  // Grants are picked by position here and below, so a row added to the demo ahead of them moves
  // the expected index.
  const Grant& organisation = read.macWide.grants()[3];
  EXPECT_EQ(organisation.kind, AccessKind::control);
  EXPECT_EQ(organisation.setBy, GrantSetBy::organisation);
  const Grant& desktop = read.account.grants()[3];
  // The client is the helper's own identifier. The finder and the board, tested further down, show
  // this grant under the name of the app the helper belongs to.
  EXPECT_EQ(desktop.client, GrantClient::bundleID("com.lanternworks.LanternVPN.helper"));
  EXPECT_EQ(desktop.answer, GrantAnswer::notAllowed);
  EXPECT_EQ(desktop.setBy, GrantSetBy::reachedForFiles);
  EXPECT_EQ(read.account.grants()[4].target, "com.apple.Atlas");
}

TEST_F(DemoPrivacyTest, APrivacyDatabaseThatIsALinkReadsAsALink) {
  const std::string database = folder.at("mac/Library/Application Support/com.apple.TCC/TCC.db");
  std::filesystem::rename(database, database + ".real");
  // The link's target is relative, so it resolves beside the link to the intact database.
  // Following it would have given a normal read; the state `link` shows that it wasn't followed,
  // while the account's store is read as before.
  std::filesystem::create_symlink("TCC.db.real", database);
  const GrantRead read = readStores();
  EXPECT_EQ(read.macWide.state, GrantCoverage::Case::link);
  EXPECT_TRUE(read.account.isRead());
}

TEST_F(DemoPrivacyTest, TheAppsDeclareTheirUses) {
  // Just the applications folders are listed, without the system's, and the callback knows no last
  // use for any app. What is found therefore comes from the apps themselves, not from the privacy
  // stores.
  const AccessList list = AccessList::read(
      roots.applications, *fs,
      [](const ItemPath&, const std::optional<std::string>&) -> std::optional<rimvale::LastSeen> {
        return std::nullopt;
      });
  const auto names = [&](AccessKind kind) {
    std::vector<std::string> found;
    for (const AccessApp& app : list.group(kind).apps) found.push_back(app.name);
    return found;
  };
  EXPECT_EQ(names(AccessKind::camera), std::vector<std::string>{"Harbor Notes"});
  EXPECT_EQ(names(AccessKind::microphone),
            (std::vector<std::string>{"Harbor Notes", "Pixel Parrot"}));
  EXPECT_EQ(names(AccessKind::location), std::vector<std::string>{"Tide Tables"});
  EXPECT_EQ(names(AccessKind::contacts), std::vector<std::string>{"Tide Tables"});
  EXPECT_TRUE(names(AccessKind::screen).empty());
  EXPECT_TRUE(list.unreadable.empty());
}

TEST_F(DemoPrivacyTest, TheFinderMatchesGrantsToTheDemosPrograms) {
  const Inventory inventory = demoMacInventory(ItemPath(folder.at("mac")), fs);
  const AccessFinder::Mac mac =
      finderMac(inventory.apps, std::make_shared<SidecarAttributes>(fs),
                [this](const base::Bytes& requirement, const ItemPath& path) {
                  // Requirements are judged by the demo's own check over the demo's files, so the
                  // answer doesn't depend on the computer running the test.
                  return demoRequirementHolds(fs, requirement, path);
                });
  const AccessFacts facts = AccessFinder::facts(readStores(), mac, LiveUse::none, {}, *fs, roots);

  // at() throws for a client that wasn't found, which fails the test there and then.
  const auto app = [&](const std::string& id) { return facts.apps.at(GrantClient::bundleID(id)); };
  EXPECT_EQ(app("com.harborsoft.notes").path, base.appending("Applications/Harbor Notes.app"));
  EXPECT_EQ(app("net.pixelparrot.PixelParrot").name, "Pixel Parrot");
  EXPECT_EQ(app("com.tidewise.TideTables").name, "Tide Tables");
  EXPECT_EQ(app("com.apple.Atlas").path, base.appending("System/Applications/Atlas.app"));
  EXPECT_EQ(app("com.lanternworks.LanternVPN").name, "Lantern VPN");
  EXPECT_EQ(
      app("com.lanternworks.LanternVPN.helper"),
      (FoundApp{.name = "Lantern VPN", .path = base.appending("Applications/Lantern VPN.app")}));
  // No app on the Mac has this identifier, so the client is left out of the map instead of getting
  // an empty entry. The board turns that absence into its appGone flag.
  EXPECT_FALSE(facts.apps.contains(GrantClient::bundleID("com.quietloop.Recorder")));
  const ItemPath tool =
      base.appending("Library/PrivilegedHelperTools/com.lanternworks.LanternVPN.privileged");
  EXPECT_EQ(facts.apps.at(GrantClient::path(tool)).name, "com.lanternworks.LanternVPN.privileged");
  EXPECT_FALSE(facts.apps.contains(GrantClient::path(base.appending("usr/local/bin/geotag"))));
  // Six bundle identifiers and one path, all looked up above, so the map holds nothing else.
  EXPECT_EQ(facts.apps.size(), 7u);

  // The whole map is compared: a client missing from it has no verdict, which differs from
  // `false`. The `false` here becomes signedDifferently on the board.
  EXPECT_EQ(facts.requirement, (std::unordered_map<GrantClient, bool>{
                                   {GrantClient::bundleID("com.harborsoft.notes"), true},
                                   {GrantClient::bundleID("net.pixelparrot.PixelParrot"), false}}));
  EXPECT_EQ(facts.lastSeen.at(base.appending("Applications/Pixel Parrot.app")),
            (rimvale::LastSeen{.kind = rimvale::LastSeen::Kind::opened,
                               .date = base::Date::fromUnix(layoutDay() - 200 * kPrivacyDay)}));
}

// A computer whose one key reader runs a program at the path of the demo's helper tool.
class OneKeyReader final : public LiveSystem {
 public:
  explicit OneKeyReader(std::string path) : path_(std::move(path)) {}
  std::vector<int> cameras() const override { return {}; }
  std::optional<bool> cameraRunning(int) const override { return std::nullopt; }
  std::vector<AudioProcess> audioProcesses() const override { return {}; }
  std::vector<EventTap> eventTaps() const override {
    return {{.pid = 77, .enabled = true, .mask = kKeyEventMask}};
  }
  // Answers the same path for any process, so the 77 above is an arbitrary number.
  std::optional<std::string> executablePath(int) const override { return path_; }

 private:
  std::string path_;
};

TEST_F(DemoPrivacyTest, TheAccessLookBuildsTheMacsBoard) {
  const ItemPath tool =
      base.appending("Library/PrivilegedHelperTools/com.lanternworks.LanternVPN.privileged");
  const LiveUseReader computer(std::make_shared<OneKeyReader>(tool.string()),
                               std::make_shared<DemoSignatures>(fs));
  // Shows first that the computer's reader does find the key reader, at the very path of the
  // demo's tool. Without this, finding no live use on the board at the end would prove little.
  ASSERT_EQ(computer.now(true).keys.size(), 1u);
  ASSERT_EQ(computer.now(true).keys[0].path, tool);

  const auto mac = LiveMac::open(platform::MacChoice{.kind = platform::MacChoice::Kind::demo,
                                                     .folder = folder.at("mac"),
                                                     .user = std::string(platform::kDemoUser)});
  ASSERT_TRUE(mac);
  const base::Date now = base::Date::fromUnix(laidOut);
  const AccessBoard board = lookAtAccess(*mac, AccessLook{.on = [] { return true; },
                                                          .fullDiskAccess = [] { return true; },
                                                          .scripted = false,
                                                          .selfIDs = {},
                                                          .now = now});
  using Section = AccessSectionKind;
  using Flag = AccessFlag::Case;
  const auto names = [&](AccessKind kind, Section section) {
    std::vector<std::string> found;
    for (const AccessEntry& entry : board.tab(kind).section(section)) found.push_back(entry.name);
    return found;
  };
  // Keeps the flags' order but drops their dates; `since` is checked separately where it matters.
  const auto flags = [](const AccessEntry& entry) {
    std::vector<Flag> cases;
    for (const AccessFlag& flag : entry.flags) cases.push_back(flag.flag);
    return cases;
  };

  EXPECT_EQ(names(AccessKind::camera, Section::allowed), std::vector<std::string>{"Harbor Notes"});

  const std::vector<AccessEntry>& microphone =
      board.tab(AccessKind::microphone).section(Section::needsLook);
  ASSERT_EQ(microphone.size(), 2u);
  // With no app found, the entry goes by its bundle identifier.
  EXPECT_EQ(microphone[0].name, "com.quietloop.Recorder");
  EXPECT_EQ(flags(microphone[0]), std::vector<Flag>{Flag::appGone});
  EXPECT_EQ(microphone[0].app, std::nullopt);
  EXPECT_EQ(microphone[1].name, "Pixel Parrot");
  EXPECT_EQ(flags(microphone[1]), (std::vector<Flag>{Flag::notOpened, Flag::signedDifferently}));
  EXPECT_EQ(microphone[1].flags[0].since, base::Date::fromUnix(layoutDay() - 200 * kPrivacyDay));

  // The order isn't that of the bytes, where "L" (76) would come before "c" (99). The tool goes by
  // the last part of its path.
  EXPECT_EQ(names(AccessKind::files, Section::everyFile),
            (std::vector<std::string>{"com.lanternworks.LanternVPN.privileged", "Lantern VPN"}));
  const std::vector<AccessEntry>& refused =
      board.tab(AccessKind::files).section(Section::notAllowed);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].name, "Lantern VPN");
  EXPECT_EQ(refused[0].setBy, GrantSetBy::reachedForFiles);

  // Being set by macOS or by an organisation is flagged, yet these entries stay under `allowed`
  // and don't move to needsLook.
  const std::vector<AccessEntry>& control =
      board.tab(AccessKind::control).section(Section::allowed);
  ASSERT_EQ(control.size(), 2u);
  EXPECT_EQ(control[0].name, "Atlas");
  EXPECT_EQ(flags(control[0]), std::vector<Flag>{Flag::byMacOS});
  EXPECT_EQ(control[1].name, "Lantern VPN");
  EXPECT_EQ(flags(control[1]), std::vector<Flag>{Flag::byOrganisation});

  const std::vector<AccessEntry>& keyboard =
      board.tab(AccessKind::keyboard).section(Section::needsLook);
  ASSERT_EQ(keyboard.size(), 1u);
  EXPECT_EQ(keyboard[0].name, "Pixel Parrot");
  // The requirement the app fails is its client's, so it marks each grant of the client.
  EXPECT_EQ(flags(keyboard[0]), (std::vector<Flag>{Flag::notOpened, Flag::signedDifferently}));

  EXPECT_EQ(names(AccessKind::location, Section::allowed), std::vector<std::string>{"Tide Tables"});
  // The app declares this use, as the test of declared uses shows, but no grant answers it.
  EXPECT_EQ(names(AccessKind::contacts, Section::neverAsked),
            std::vector<std::string>{"Tide Tables"});

  // Clients are counted, not entries: the microphone has two that need a look and the keyboard
  // one, but the keyboard's is a client already counted. One of the two still has its app, so
  // onlyGone is false.
  EXPECT_EQ(board.flagged, 2);
  EXPECT_EQ(board.firstFlagged, AccessKind::microphone);
  EXPECT_FALSE(board.onlyGone);
  EXPECT_EQ(board.at, now);

  // The computer's key reader never reaches the Mac's board.
  for (const auto& [kind, tab] : board.tabs) {
    EXPECT_TRUE(tab.section(Section::readingKeys).empty());
    for (const auto& [section, entries] : tab.sections) {
      for (const AccessEntry& entry : entries) {
        EXPECT_FALSE(entry.live) << entry.name;
        EXPECT_NE(entry.standing, AccessStanding::running) << entry.name;
      }
    }
  }
}

}  // namespace
}  // namespace tarvik::demo
