// The demo Mac read as a Mac: its installed apps, what they carry and the signs of their use.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/apps/use_records.h"
#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/removal/dock_tiles.h"
#include "demo/demo_mac.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::demo {
namespace {

using platform::testing::TemporaryFolder;
using rimvale::AppIdentity;
using rimvale::ItemPath;
using Texts = std::vector<std::string>;

// The app bundles the demo Mac lays out in its application folders, at their Mac paths.
std::vector<ItemPath> appsLaidOut() {
  // Works from the table of entries that the layout is made from and not from the disk, which
  // gives the index test an expectation that doesn't depend on the scanner.
  const auto folders = demoMacRoots().allApplicationFolders();
  std::vector<ItemPath> apps;
  for (const DemoEntry& entry : demoMacEntries()) {
    const Texts parts = entry.path.components();
    // Leaves out the last part, the entry's own name, so this looks at parent folders alone.
    // "Applications/X.app" passes, while "Applications/X.app/Contents/Y.app" is a nested app and
    // is not expected in the index. The path needs at least one part for end() - 1 to be valid.
    const bool inApp = std::any_of(parts.begin(), parts.end() - 1,
                                   [](const std::string& part) { return part.ends_with(".app"); });
    const bool inFolders = std::ranges::any_of(
        folders, [&](const ItemPath& folder) { return entry.path.isInside(folder); });
    if (entry.isFolder() && entry.path.name().ends_with(".app") && !inApp && inFolders)
      apps.push_back(entry.path);
  }
  return apps;
}

// Sets up a host folder with the demo Mac in it and a stray app beside it, reached by links from
// the Mac's app folders. A scan that followed those links would report an app that isn't part of
// the Mac.
class DemoAppsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout has to come first: it accepts a folder that is missing, empty or already a demo
    // Mac, and the links below would make it none of these.
    ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
    // An app outside the demo Mac, and links to it from the demo Mac's app folders.
    host.file(
        "outside/Applications/Stray.app/Contents/Info.plist",
        base::xmlPlist(base::PlistDictionary{{"CFBundleIdentifier", "com.outside.stray"}}).value());
    host.link("demo-mac/Applications/Stray.app", host.at("outside/Applications/Stray.app"));
    // Relative targets count from the folder that holds the link. Two steps up from
    // demo-mac/Applications lead to the host folder; the next link sits in
    // demo-mac/Users/fixture/Applications and needs four.
    host.link("demo-mac/Applications/Relative.app", "../../outside/Applications/Stray.app");
    host.link("demo-mac/Users/fixture/Applications/Outside", "../../../../outside/Applications");
    disk = rimvale::DiskFileSystem::mountedMac(mac);
    ASSERT_NE(disk, nullptr);
  }

  // Usable only after a test has filled `installed` by a scan. The ID must belong to exactly one
  // app; the failure message names the ID.
  const AppIdentity& app(const std::string& id) const {
    const auto& found = installed.appsWithID(id);
    EXPECT_EQ(found.size(), 1u) << id;
    return found.front();
  }

  TemporaryFolder host;
  // Initialized from `host`, so it must stay declared after it: members are built in the order of
  // their declaration.
  const std::string mac = host.at("demo-mac");
  const rimvale::Roots roots = demoMacRoots();
  std::shared_ptr<rimvale::FileSystem> disk;
  // Empty until the index test assigns its scan; SignsOfUse and the Dock test do without it.
  rimvale::InstalledApps installed{{}, {}};
};

TEST_F(DemoAppsTest, TheIndexFindsEveryAppOfTheDemoMacAndNoneOutside) {
  const rimvale::BundleReader reader{
      .fs = disk, .signatures = std::make_shared<rimvale::SidecarSignatures>(disk), .roots = roots};
  installed = rimvale::InstalledApps::scan(roots, *disk, reader, {});

  std::vector<ItemPath> expected;
  for (const ItemPath& path : appsLaidOut()) expected.push_back(path);
  std::vector<ItemPath> found;
  for (const AppIdentity& identity : installed.apps()) found.push_back(identity.path);
  // Neither the entry table nor the index promises an order here, so both sides are sorted before
  // they are compared.
  std::ranges::sort(expected);
  std::ranges::sort(found);
  EXPECT_EQ(found, expected);
  // Guards against a match of two lists that are both too short, such as two empty ones.
  EXPECT_GE(found.size(), 7u);
  // The stray app is linked in by an absolute link, a relative one and a linked folder, and none
  // of them may bring it into the index.
  EXPECT_TRUE(installed.appsWithID("com.outside.stray").empty());

  const AppIdentity& store = app("com.tidewise.TideTables");
  EXPECT_EQ(store.source, rimvale::AppSource::appStore);
  EXPECT_EQ(store.groups(),
            (Texts{"TW4M7C2Q9L.com.tidewise.shared", "group.com.tidewise.widgets"}));
  EXPECT_EQ(store.architectures, (Texts{"arm64", "x86_64"}));

  const AppIdentity& vpn = app("com.lanternworks.LanternVPN");
  EXPECT_EQ(vpn.source, rimvale::AppSource::other);
  EXPECT_EQ(vpn.nestedIDs,
            (Texts{"com.lanternworks.LanternVPN.helper", "com.lanternworks.LanternVPN.privileged",
                   "com.lanternworks.LanternVPN.tunnel", "com.lanternworks.updater"}));
  EXPECT_EQ(vpn.systemExtensions, Texts{"com.lanternworks.LanternVPN.tunnel"});
  EXPECT_EQ(vpn.helperTools, Texts{"com.lanternworks.LanternVPN.privileged"});
  EXPECT_TRUE(vpn.feedURL && vpn.edKey);
  // The ID is one of the nested IDs above, written in capitals: the lookup ignores case and leads
  // from a part inside the bundle to the app that declares it.
  EXPECT_EQ(installed.appsDeclaring("COM.LANTERNWORKS.UPDATER").size(), 1u);

  EXPECT_EQ(app("com.apple.Atlas").source, rimvale::AppSource::apple);
  EXPECT_EQ(app("com.apple.DiskCompass").source, rimvale::AppSource::apple);
  EXPECT_EQ(app("com.harborsoft.notes").signature.teamID, "HB7Q2K9M4X");
  // The web app is looked up by its name and told apart by the browser that made it and the site
  // it opens.
  const auto& web = installed.appsNamed("Tide Chart");
  ASSERT_EQ(web.size(), 1u);
  EXPECT_EQ(web.front().webApp,
            (rimvale::WebApp{.browser = "Chrome", .site = "tidechart.example"}));
}

TEST_F(DemoAppsTest, SignsOfUse) {
  const auto records = rimvale::UseRecords::read(
      Texts{"com.harborsoft.notes", "com.tidewise.TideTables", "com.apple.Atlas"}, *disk, roots);
  // The list names the apps by their Mac paths.
  EXPECT_EQ(records.recent(), (std::vector<ItemPath>{ItemPath("/Applications/Tide Tables.app"),
                                                     ItemPath("/Applications/Harbor Notes.app"),
                                                     ItemPath("/System/Applications/Atlas.app")}));
  ASSERT_TRUE(records.recentDate().has_value());
  Texts withDates;
  for (const auto& [id, date] : records.settings()) withDates.push_back(id);
  // The IDs come back in lower case although TideTables was asked for in mixed case. Atlas is
  // missing here: it has no settings date, so its last use can come from the recent list alone.
  EXPECT_EQ(withDates, (Texts{"com.harborsoft.notes", "com.tidewise.tidetables"}));
  const auto seen =
      records.lastSeen(ItemPath("/System/Applications/Atlas.app"), "com.apple.Atlas", std::nullopt);
  // The recent list has one date for the whole list. Atlas stands third, two places behind the
  // newest, and its time comes out two seconds before that date, which keeps the order of the
  // list.
  EXPECT_EQ(seen, (rimvale::LastSeen{.kind = rimvale::LastSeen::Kind::openedRecently,
                                     .date = records.recentDate()->addingSeconds(-2)}));
}

TEST_F(DemoAppsTest, TheDockKeepsATileOfEachAppThatComesAndGoes) {
  const auto preferences =
      disk->plist(roots.library().appending(Texts{"Preferences", "com.apple.dock.plist"}));
  ASSERT_TRUE(preferences);
  const base::PlistArray& tiles = *preferences->at("persistent-apps").array();
  ASSERT_EQ(tiles.size(), 5u);
  for (const char* id :
       {"com.harborsoft.notes", "com.lanternworks.LanternVPN", "com.tidewise.TideTables"}) {
    EXPECT_TRUE(rimvale::DockTiles::has(id, *preferences)) << id;
  }

  // The ID is given in lower case, while the check above used "com.lanternworks.LanternVPN": the
  // tile is found without regard to case.
  const rimvale::DockTiles::Removal removal =
      rimvale::DockTiles::removing("com.lanternworks.lanternvpn", *preferences);
  ASSERT_EQ(removal.tiles.size(), 1u);
  // The removed tile is handed back as property list data, so that it can be stored and parsed
  // again later to the same value.
  EXPECT_EQ(base::parsePlist(removal.tiles[0]), tiles[2]);
  base::PlistArray others = tiles;
  // Takes out index 2, the tile just removed; the other four must keep their order.
  others.erase(others.begin() + 2);
  EXPECT_EQ(*removal.preferences.at("persistent-apps").array(), others);
  // Keys beside the tiles pass through the removal unchanged.
  EXPECT_EQ(removal.preferences.at("tilesize"), preferences->at("tilesize"));

  base::PlistArray back = others;
  // A tile put back goes to the end and not to its former place: tiles 0 1 2 3 4 become 0 1 3 4 by
  // the removal and 0 1 3 4 2 after adding.
  back.push_back(tiles[2]);
  EXPECT_EQ(
      *rimvale::DockTiles::adding(removal.tiles, removal.preferences).at("persistent-apps").array(),
      back);
}

}  // namespace
}  // namespace tarvik::demo
