/*
 * Checks how an access list is built from the app bundles in given folders and grouped by access
 * kind. The fixture puts bundles with an Info.plist into an in-memory file system,
 * AccessList::read collects them into groups, and a lookup passed to read or to seen supplies when
 * an app was last seen. The last test needs no file system and checks the age rule on a single
 * app.
 */
#include "TarvikCore/access/access_list.h"

#include <gtest/gtest.h>

#include <map>

#include "RimvaleCore/files/memory_file_system.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::LastSeen;

constexpr base::Date kListNow(800000000);

// A lookup with no answer for any app, so lists read with it carry no lastSeen until seen is
// called with another one.
std::optional<LastSeen> neverSeen(const ItemPath&, const std::optional<std::string>&) {
  return std::nullopt;
}

struct AccessListFixture : ::testing::Test {
  rimvale::MemoryFileSystem fs{kListNow};

  void app(const std::string& path, base::PlistDictionary info) {
    fs.folder(path);
    fs.plistFile(path + "/Contents/Info.plist", info);
  }
  AccessList read(std::vector<ItemPath> folders = {ItemPath("/Applications")}) {
    return AccessList::read(folders, fs, neverSeen);
  }
  static std::vector<std::string> names(const AccessGroup& group) {
    std::vector<std::string> result;
    for (const AccessApp& app : group.apps) result.push_back(app.name);
    return result;
  }
};

TEST_F(AccessListFixture, EmptyFoldersGiveNineEmptyGroups) {
  const AccessList list = AccessList::read({}, fs, neverSeen);
  ASSERT_EQ(list.groups.size(), 9u);
  for (const AccessGroup& group : list.groups) EXPECT_TRUE(group.apps.empty());
  EXPECT_EQ(list.group(AccessKind::camera).kind, AccessKind::camera);
  // An empty group can still be told apart: screen has no usage keys, so apps cannot declare it,
  // while files has six.
  EXPECT_FALSE(list.group(AccessKind::screen).declared());
  EXPECT_TRUE(list.group(AccessKind::files).declared());
}

// Foo.app lies one folder below /Applications and is found; Deep.app lies two below and is not.
// Once Tools is itself a given folder, Deep.app is one level down and appears. Upper.APP shows
// that the bundle extension is matched without regard to case, and Bar.app that a link is not
// followed even when its target is a readable app.
TEST_F(AccessListFixture, FindsAppsOneLevelDeepAndNeverThroughLinks) {
  app("/Applications/Tools/Foo.app", {{"NSCameraUsageDescription", "deep one"}});
  app("/Applications/Tools/More/Deep.app", {{"NSCameraUsageDescription", "too deep"}});
  app("/Other/Real.app", {{"NSCameraUsageDescription", "x"}});
  fs.link("/Applications/Bar.app", "/Other/Real.app");
  app("/Applications/Upper.APP", {{"NSCameraUsageDescription", "y"}});
  EXPECT_EQ(names(read().group(AccessKind::camera)), (std::vector<std::string>{"Foo", "Upper"}));
  // Reached through two given folders, an app is listed once.
  const AccessList both = read({ItemPath("/Applications"), ItemPath("/Applications/Tools")});
  EXPECT_EQ(names(both.group(AccessKind::camera)),
            (std::vector<std::string>{"Deep", "Foo", "Upper"}));
}

TEST_F(AccessListFixture, ReadsTextsOfEachKind) {
  // Holds two location keys. The expected text is "first", from the key written last here, so the
  // order of the kind's own usage keys decides and not the order in the plist.
  app("/Applications/Both.app", {{"CFBundleName", "Both"},
                                 {"CFBundleIdentifier", "com.example.both"},
                                 {"NSCameraUsageDescription", "see"},
                                 {"NSMicrophoneUsageDescription", "hear"},
                                 {"NSLocationWhenInUseUsageDescription", "later"},
                                 {"NSLocationUsageDescription", "first"}});
  app("/Applications/Empty.app", {{"NSCameraUsageDescription", ""}});
  // A value that is not a string does not count as a usage text, so this app is missing from the
  // camera group, whereas the empty string of Empty.app still declares the access.
  app("/Applications/Number.app", {{"NSCameraUsageDescription", 3}});
  const AccessList list = read();
  const AccessGroup camera = list.group(AccessKind::camera);
  ASSERT_EQ(names(camera), (std::vector<std::string>{"Both", "Empty"}));
  EXPECT_EQ(camera.apps[0].why, "see");
  EXPECT_EQ(camera.apps[1].why, "");
  EXPECT_EQ(list.group(AccessKind::microphone).apps.at(0).why, "hear");
  EXPECT_EQ(list.group(AccessKind::location).apps.at(0).why, "first");
  // Both.app sits in three groups yet gives its identifier once, and the apps without an
  // identifier add nothing.
  EXPECT_EQ(list.bundleIDs(), std::vector<std::string>{"com.example.both"});
}

TEST_F(AccessListFixture, WrapperFallbackAndUnreadable) {
  fs.folder("/Applications/Wrapped.app/Wrapper/Inner.app");
  fs.plistFile("/Applications/Wrapped.app/Wrapper/Inner.app/Info.plist",
               {{"NSCameraUsageDescription", "wrapped"}});
  fs.folder("/Applications/Linked.app/Wrapper");
  // The inner app is a link to a perfectly readable bundle. It is still not followed, so
  // Linked.app ends up among the unreadable ones beside Broken.app, which has no Info.plist at
  // all.
  fs.link("/Applications/Linked.app/Wrapper/Inner.app",
          "/Applications/Wrapped.app/Wrapper/Inner.app");
  fs.folder("/Applications/Broken.app/Contents");
  const AccessList list = read();
  const AccessGroup camera = list.group(AccessKind::camera);
  ASSERT_EQ(camera.apps.size(), 1u);
  EXPECT_EQ(camera.apps[0].name, "Wrapped");
  EXPECT_EQ(camera.apps[0].path, ItemPath("/Applications/Wrapped.app"));
  EXPECT_EQ(list.unreadable, (std::vector<ItemPath>{ItemPath("/Applications/Broken.app"),
                                                    ItemPath("/Applications/Linked.app")}));
}

TEST_F(AccessListFixture, SortsByNameAsAFileBrowserDoes) {
  // Plain byte order would give Beta, Viewer 10, Viewer 9, alpha. The expected order ignores case
  // and compares digit runs as numbers, so 9 comes before 10.
  for (const std::string name : {"Viewer 10", "Viewer 9", "Beta", "alpha"}) {
    app("/Applications/" + name + ".app", {{"NSCameraUsageDescription", "x"}});
  }
  EXPECT_EQ(names(read().group(AccessKind::camera)),
            (std::vector<std::string>{"alpha", "Beta", "Viewer 9", "Viewer 10"}));
}

TEST_F(AccessListFixture, SeenAsksOncePerPath) {
  app("/Applications/Many.app", {{"NSCameraUsageDescription", "a"},
                                 {"NSMicrophoneUsageDescription", "b"},
                                 {"NSContactsUsageDescription", "c"}});
  int calls = 0;
  const LastSeen seenAt{.kind = LastSeen::Kind::opened, .date = base::Date(100)};
  const AccessList list = read().seen([&](const ItemPath&, const std::optional<std::string>&) {
    ++calls;
    return seenAt;
  });
  // The app is in three groups, but the lookup runs once and its answer is shared among them.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list.group(AccessKind::contacts).apps.at(0).lastSeen, seenAt);
  // A later call replaces the earlier answer: a lookup that gives nothing clears the date instead
  // of keeping it.
  EXPECT_FALSE(list.seen(neverSeen).group(AccessKind::camera).apps.at(0).lastSeen);
}

TEST(AccessApp, NotOpenedAfter180Days) {
  const base::Date now(500000000);
  auto appSeen = [&](LastSeen::Kind kind, double days) {
    return AccessApp{.name = "A",
                     .path = ItemPath("/A.app"),
                     .bundleID = std::nullopt,
                     .why = std::nullopt,
                     .lastSeen = LastSeen{.kind = kind, .date = now.addingSeconds(-days * 86400)}};
  };
  // The limit is inclusive and the result is the date of last opening: 180 days are 15552000
  // seconds, so 484448000 comes back, while 179 days give nothing.
  EXPECT_EQ(appSeen(LastSeen::Kind::opened, 180).notOpened(now), now.addingSeconds(-180 * 86400.0));
  EXPECT_FALSE(appSeen(LastSeen::Kind::opened, 179).notOpened(now));
  // Of the three kinds tried, opened alone can give a result; the other two stay empty even at 400
  // days.
  EXPECT_FALSE(appSeen(LastSeen::Kind::used, 400).notOpened(now));
  EXPECT_FALSE(appSeen(LastSeen::Kind::openedRecently, 400).notOpened(now));
}

}  // namespace
}  // namespace tarvik
