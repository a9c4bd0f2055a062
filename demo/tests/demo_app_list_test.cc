// The sibling tool's lists over the laid-out demo Mac: the app list of its installed apps with
// their sizes and last use, an app's total, and what is listed beside the apps (browser
// extensions, add-ons and games).

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "RimvaleCore/applist/app_list.h"
#include "RimvaleCore/applist/app_totals.h"
#include "RimvaleCore/apps/use_records.h"
#include "RimvaleCore/leftovers/add_ons.h"
#include "RimvaleCore/leftovers/browser_extensions.h"
#include "RimvaleCore/leftovers/games.h"
#include "demo/tests/sibling_demo_mac.h"

namespace tarvik::demo {
namespace {

using rimvale::AppSource;
using rimvale::ItemPath;
using Texts = std::vector<std::string>;

// Turns the shared fixture's scanned apps into the list under test. The installed apps, the disk,
// the roots and the base folder come from SiblingDemoMac, so the tests here only read the Mac that
// it laid out.
class DemoAppListTest : public SiblingDemoMac {
 protected:
  // A row per installed app, as the tool makes them: sizes from the disk, last use from the
  // use records (a Mac folder has no metadata index to ask).
  rimvale::AppList list() const {
    // Read once for the whole set of installed apps, then asked for each app's last use while the
    // rows are made.
    const auto records = rimvale::UseRecords::read(installed->apps(), *disk, roots);
    std::vector<rimvale::AppRow> rows;
    for (const rimvale::AppIdentity& app : installed->apps()) {
      rows.push_back({.identity = app,
                      .size = disk->size(app.path),
                      .lastSeen = records.lastSeen(app, std::nullopt)});
    }
    // The list gets a fixed present, 15 January 2027 in UTC, and not the clock's time, so the late
    // count doesn't change with the day the test runs.
    return rimvale::AppList(std::move(rows), base::Date::fromUnix(1.8e9));
  }
  ItemPath at(const std::string& below) const { return base.appending(below); }
};

TEST_F(DemoAppListTest, ListsTheMakersAppsAndHidesApples) {
  const rimvale::AppList apps = list();
  Texts names;
  // Names are collected in the order visible() gives them and compared unsorted, so the list's own
  // ordering is tested too.
  for (const rimvale::AppRow& row : apps.visible()) names.push_back(row.identity.shownName());
  EXPECT_EQ(names,
            (Texts{"Harbor Notes", "Lantern VPN", "Pixel Parrot", "Tide Chart", "Tide Tables"}));
  // Seven rows with five shown: Apple's two apps stay in rows() and are left out of visible().
  EXPECT_EQ(apps.rows().size(), 7u);
  using Maker = rimvale::AppList::MakerCount;
  // Four makers for five visible apps: Tide Chart is a web app and counts under no maker.
  EXPECT_EQ(apps.makers(), (std::vector<Maker>{{"HB7Q2K9M4X", "Harbor Soft", 1},
                                               {"LW8X3N5P2R", "Lantern Works", 1},
                                               {"PP3N8R2T6Y", "Pixel Parrot Ltd", 1},
                                               {"TW4M7C2Q9L", "Tidewise", 1}}));
  EXPECT_EQ(apps.sources(), (std::vector<AppSource>{AppSource::appStore, AppSource::other}));
  EXPECT_EQ(apps.lateCount(), 0u);
  // A row without a size is read as 0 and so fails the same check as an empty app.
  for (const rimvale::AppRow& row : apps.rows()) EXPECT_GT(row.size.value_or(0), 0);
}

TEST_F(DemoAppListTest, TotalsAnAppWithEveryByteOfItsFindingsOnce) {
  const rimvale::AppIdentity& lantern = app("com.lanternworks.LanternVPN");
  // Its kept maker folder holds one of its certain folders: neither adds its bytes twice.
  std::vector<rimvale::Match> counted;
  // Sums each match, movable or not and nested or not, as the figure that the real total has to
  // stay below.
  std::int64_t allSizes = 0;
  for (const rimvale::Match& match : walk(lantern.bundleID).matches) {
    allSizes += match.size;
    if (match.movable()) counted.push_back(match);
  }
  std::int64_t expected = 0;
  for (const rimvale::Match& match : counted) {
    // A folder's size covers what lies in it, so a match inside another counted folder adds
    // nothing of its own. The search also meets the match itself, which is why this needs
    // isInside, false for equal paths, and not isSameOrInside: with the latter a folder would rule
    // itself out.
    const bool inside = std::ranges::any_of(counted, [&](const rimvale::Match& other) {
      return other.node.kind == rimvale::Node::Kind::folder && match.path.isInside(other.path);
    });
    if (!inside) expected += match.size;
  }
  // Shows that this app really has bytes to leave out. Without it, a total that simply added up
  // the matches could pass the next check too.
  EXPECT_LT(expected, allSizes);
  EXPECT_EQ(rimvale::AppTotals::measure(lantern, matcher(), 60.0), expected);
}

TEST_F(DemoAppListTest, ListsTheExtensionOncePerBrowser) {
  const auto extensions = rimvale::BrowserExtensions::scan(roots, *disk);
  // Three installed copies make two entries: the two profiles of the first browser share one, and
  // the second browser has its own even though the extension's name is the same.
  ASSERT_EQ(extensions.size(), 2u);
  const std::string chrome = "Users/fixture/Library/Application Support/Google/Chrome/";
  const std::string id = "kdhmcpalgbnmefhiojokfpldcnhgaaej";
  const rimvale::BrowserExtension& shared = extensions[0];
  EXPECT_EQ(shared.browser, rimvale::Browser::chrome);
  EXPECT_EQ(shared.id, id);
  EXPECT_EQ(shared.name, "Tide Watch");
  EXPECT_EQ(shared.version, "2.1.0");
  EXPECT_EQ(shared.profiles, (Texts{"Default", "Profile 1"}));
  // The paths run parallel to the profiles above, one extension folder for each, in the same
  // order.
  EXPECT_EQ(shared.paths, (std::vector<ItemPath>{at(chrome + "Default/Extensions/" + id),
                                                 at(chrome + "Profile 1/Extensions/" + id)}));
  // The icon comes from the first profile's copy, inside its version folder.
  EXPECT_EQ(shared.icon, at(chrome + "Default/Extensions/" + id + "/2.1.0_0/icons/icon128.png"));
  const rimvale::Findings findings = rimvale::BrowserExtensions::findings(shared, *disk);
  ASSERT_EQ(findings.matches.size(), 2u);
  // Findings split the shared entry again, one match per profile, so index 1 is the copy in
  // "Profile 1" and its reason names that profile.
  EXPECT_EQ(findings.matches[1].reason,
            rimvale::Reason::extensionIn("Tide Watch", "Chrome", "Profile 1"));

  EXPECT_EQ(extensions[1].browser, rimvale::Browser::firefox);
  EXPECT_EQ(extensions[1].id, "tidewatch@example.org");
  EXPECT_EQ(extensions[1].name, "Tide Watch");
  EXPECT_EQ(extensions[1].profiles, Texts{"x7k2m9qa.default"});
}

TEST_F(DemoAppListTest, ListsTheAddOnsAndTheGames) {
  const auto addOns = rimvale::AddOns::scan(roots, *disk, reader());
  ASSERT_EQ(addOns.size(), 2u);
  // The entry in the user's library comes before the one in the Mac's own library, and an add-on's
  // id is its path.
  EXPECT_EQ(addOns[0].id(), at("Users/fixture/Library/PreferencePanes/Tide Clock.prefPane"));
  EXPECT_EQ(addOns[0].kind, rimvale::AddOn::Kind::preferencePane);
  EXPECT_EQ(addOns[0].identity.bundleID, "com.driftwoodaudio.TideClock");
  EXPECT_EQ(addOns[0].identity.teamID(), "DW5K8P3N7Q");
  EXPECT_EQ(addOns[1].id(), at("Library/Audio/Plug-Ins/Components/Surf.component"));
  EXPECT_EQ(addOns[1].kind, rimvale::AddOn::Kind::audioUnit);
  for (const rimvale::AddOn& addOn : addOns) {
    EXPECT_EQ(addOn.identity.source, AppSource::addOn);
    EXPECT_FALSE(addOn.viewOnly);
  }

  const auto steam = rimvale::Games::steam(roots, *disk);
  ASSERT_EQ(steam.size(), 1u);
  EXPECT_EQ(steam[0].name, "Harbor Racer");
  EXPECT_EQ(steam[0].launcherID, "412830");
  const rimvale::Findings racer = rimvale::Games::findings(steam[0], *disk, roots);
  // A game has no bundle of its own to take an ID from, so one is made from the launcher and its
  // number: "game.steam." and "412830".
  EXPECT_EQ(racer.app.bundleID, "game.steam.412830");
  EXPECT_EQ(racer.matches.size(), 2u);

  const auto battleNet = rimvale::Games::battleNet(roots, *disk);
  ASSERT_EQ(battleNet.size(), 1u);
  EXPECT_EQ(battleNet[0].name, "Tide Raiders");
  EXPECT_EQ(battleNet[0].source, AppSource::battleNet);
  EXPECT_EQ(rimvale::Games::findings(battleNet[0], *disk, roots).matches.size(), 1u);
}

}  // namespace
}  // namespace tarvik::demo
