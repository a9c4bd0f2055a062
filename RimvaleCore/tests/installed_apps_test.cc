// Finding the installed apps in the application folders and looking them up.

#include "RimvaleCore/apps/installed_apps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/files/memory_file_system.h"

namespace rimvale {
namespace {

using Texts = std::vector<std::string>;

Texts idsOf(const InstalledApps::Apps& apps) {
  Texts ids;
  for (const auto& app : apps) ids.push_back(app.bundleID);
  return ids;
}

// The name is the last path part with its .app ending, which is why appsNamed is later asked for
// "NOTES.APP". Fields that the look-ups don't use get fixed values.
AppIdentity app(const std::string& path, const std::string& id, Texts nested = {},
                Texts groups = {}, std::optional<std::string> displayName = std::nullopt) {
  return AppIdentity{
      .path = ItemPath(path),
      .bundleID = id,
      .name = ItemPath(path).name(),
      .displayName = std::move(displayName),
      .signature = SignatureFacts{.state = SignatureFacts::State::signed_, .groups = groups},
      .nestedIDs = std::move(nested),
      .helperTools = {},
      .systemExtensions = {},
      .source = AppSource::other,
      .architectures = {},
      .ownedByRoot = false,
      .modified = base::Date()};
}

TEST(InstalledAppsTest, ScanFindsBundlesByTheFolderRules) {
  const auto fs = std::make_shared<MemoryFileSystem>(base::Date(0));
  Roots roots = Roots::fixture(ItemPath());
  // Each bundle's identifier is its own folder name, so the list of identifiers shows directly
  // which bundles were found.
  const auto bundle = [&](const std::string& path) {
    fs->plistFile(path + "/Contents/Info.plist", {{"CFBundleIdentifier", ItemPath(path).name()}});
  };
  // C.app, two folders down, is found, and D.app, three down, is not. A bundle whose own name
  // starts with a dot counts, but a folder with such a name is not entered, and neither is a
  // bundle: Inside.app stays out.
  for (const char* path :
       {"/Applications/A.app", "/Applications/UPPER.APP", "/Applications/.Dot.app",
        "/Applications/Sub/B.app", "/Applications/Sub/Deeper/C.app",
        "/Applications/Sub/Deeper/Deepest/D.app", "/Applications/.hidden/E.app",
        "/Applications/A.app/Contents/Applications/Inside.app", "/Applications/Target/F.app",
        "/System/Applications/G.app", "/Volumes/Second/Applications/H.app",
        "/Applications/Closed/I.app"})
    bundle(path);
  // None of these adds an app: a bundle folder without Info.plist, a plain file named like an app,
  // and two links. F.app is reached through its real folder alone, so it is listed once.
  fs->folder("/Applications/Broken.app");
  fs->file("/Applications/File.app", "");
  fs->link("/Applications/Link.app", "/Applications/Target/F.app");
  fs->link("/Applications/LinkedFolder", "/Applications/Target");
  // A folder that can't be listed costs its own apps, here I.app, and the scan goes on with the
  // others.
  fs->setUnlistable("/Applications/Closed");
  // The user's Applications folder is missing; the first folder is named twice.
  roots.systemApplications.push_back(roots.applications.front());

  const BundleReader reader{
      .fs = fs, .signatures = std::make_shared<SidecarSignatures>(fs), .roots = roots};
  const InstalledApps installed = InstalledApps::scan(roots, *fs, reader, {});
  // The order is that of the full paths, not of the names: Sub/B.app and Target/F.app come before
  // UPPER.APP. The folder named twice yields its apps once.
  EXPECT_EQ(idsOf(installed.apps()),
            (Texts{".Dot.app", "A.app", "B.app", "C.app", "F.app", "UPPER.APP", "G.app", "H.app"}));
}

TEST(InstalledAppsTest, LookUpsIgnoreLetterCase) {
  const InstalledApps installed(
      {app("/Applications/Notes.app", "com.Maker.Notes", {"com.maker.notes.Helper"}, {"T.Shared"},
           "Harbor Notes"),
       app("/Applications/Copy/Notes.app", "com.maker.notes"),
       app("/Applications/Twice.app", "com.maker.twice", {"com.maker.x", "com.maker.x"})},
      {"Org.Known"});
  // Both copies come back in list order, each with its identifier as written.
  EXPECT_EQ(idsOf(installed.appsWithID("COM.MAKER.NOTES")),
            (Texts{"com.Maker.Notes", "com.maker.notes"}));
  EXPECT_EQ(idsOf(installed.appsWithID("com.maker.none")), Texts{});
  EXPECT_EQ(idsOf(installed.appsDeclaring("com.maker.notes.helper")), Texts{"com.Maker.Notes"});
  // The app declares this identifier twice and is returned twice; a caller that needs distinct
  // apps must remove the repeats itself.
  EXPECT_EQ(idsOf(installed.appsDeclaring("com.maker.X")),
            (Texts{"com.maker.twice", "com.maker.twice"}));
  EXPECT_EQ(idsOf(installed.appsInGroup("t.shared")), Texts{"com.Maker.Notes"});
  EXPECT_EQ(idsOf(installed.appsNamed("harbor notes")), Texts{"com.Maker.Notes"});
  // Names match by file name as well as by display name, so the app shown as Harbor Notes is found
  // under both.
  EXPECT_EQ(idsOf(installed.appsNamed("NOTES.APP")), (Texts{"com.Maker.Notes", "com.maker.notes"}));
  // The extra identifiers are kept in lower case, so text compared with this set directly has to
  // be lowered first.
  EXPECT_EQ(installed.alsoKnown(), std::set<std::string>{"org.known"});
}

TEST(InstalledAppsTest, CopiesMadeBeforeAndAfterTheFirstLookUpAnswerAlike) {
  const InstalledApps installed({app("/Applications/A.app", "com.maker.a", {"com.maker.a.helper"}),
                                 app("/Applications/B.app", "com.maker.b")},
                                {});
  const InstalledApps before = installed;
  EXPECT_EQ(idsOf(before.appsWithID("com.maker.b")), Texts{"com.maker.b"});
  // Copied after another copy has already been asked. All three objects must give the same
  // answers, whichever was asked first and whether it was copied before or after.
  const InstalledApps after = installed;
  for (const InstalledApps* each : {&installed, &before, &after}) {
    EXPECT_EQ(idsOf(each->appsDeclaring("com.maker.a.helper")), Texts{"com.maker.a"});
    EXPECT_EQ(idsOf(each->appsWithID("com.maker.a")), Texts{"com.maker.a"});
  }
}

TEST(InstalledAppsTest, OtherOwner) {
  const AppIdentity a = app("/Applications/A.app", "com.maker.app");
  const AppIdentity aCopy = app("/Applications/Old/A.app", "COM.MAKER.APP");
  const AppIdentity b = app("/Applications/B.app", "com.maker.app.pro", {"com.maker.shared"});
  const AppIdentity c = app("/Applications/C.app", "org.x.y", {"com.maker.shared"});
  InstalledApps installed({a, aCopy, b, c}, {});
  // Gives the owner's path, which tells A.app from its copy; their identifiers differ only in
  // letter case.
  const auto owner = [&](const std::string& id, const AppIdentity& besides) {
    const auto found = installed.otherOwner(id, besides);
    return found ? found->path.string() : std::string("none");
  };
  // The only apps with the identifier are the judged one and a copy of it.
  EXPECT_EQ(owner("com.maker.app", a), "none");
  // A.app and its copy both have this identifier, and the earlier in the list is returned.
  EXPECT_EQ(owner("com.maker.app", b), "/Applications/A.app");
  // Declared identifiers come next, in the order of the apps.
  EXPECT_EQ(owner("com.maker.shared", a), "/Applications/B.app");
  // B.app declares the identifier itself, but it is the judged app, so the search goes on to
  // C.app.
  EXPECT_EQ(owner("com.maker.shared", b), "/Applications/C.app");
  // Then the longest bundle id that the identifier begins with, longer than the judged one's.
  EXPECT_EQ(owner("com.maker.app.pro.data", a), "/Applications/B.app");
  // B's own identifier, com.maker.app.pro, is the longest beginning. A's com.maker.app also fits
  // but is shorter than B's, so A doesn't get to claim the data.
  EXPECT_EQ(owner("com.maker.app.pro.data", b), "none");
  EXPECT_EQ(owner("com.maker.app.data", c), "/Applications/A.app");  // before its copy
  // The text begins with com.maker.app, but an l follows where a dot would have to be.
  EXPECT_EQ(owner("com.maker.apple", c), "none");

  // The hook overrides what the apps say: without it this identifier, beneath B's own, has no
  // other owner. As there is no installed app to return, one is built from the identifier, with
  // the root as its path.
  installed.knownElsewhere = [](std::string_view id) { return id == "Com.Maker.App.Pro.Data"; };
  const auto elsewhere = installed.otherOwner("Com.Maker.App.Pro.Data", b);
  ASSERT_TRUE(elsewhere.has_value());
  EXPECT_EQ(elsewhere->path, ItemPath("/"));
  EXPECT_EQ(elsewhere->bundleID, "Com.Maker.App.Pro.Data");
  EXPECT_EQ(elsewhere->name, "Com.Maker.App.Pro.Data");
  EXPECT_EQ(elsewhere->signature, SignatureFacts::unsigned_);
  EXPECT_EQ(elsewhere->architectures, Texts{"arm64"});
  EXPECT_EQ(elsewhere->modified, base::Date::distantPast());
  // Pins the number of members written as JSON, so a change in which fields are written shows up
  // here.
  EXPECT_EQ(base::toJson(*elsewhere).size(), 11u);
  // Not for the judged app's own identifier, and not in another letter case.
  installed.knownElsewhere = [](std::string_view) { return true; };
  EXPECT_EQ(owner("COM.maker.app.PRO", b), "none");
  // The hook gets the identifier as the caller spelled it, so this lower-case comparison fails for
  // the upper-case text.
  installed.knownElsewhere = [](std::string_view id) { return id == "com.maker.elsewhere"; };
  EXPECT_EQ(owner("COM.MAKER.ELSEWHERE", a), "none");
}

TEST(InstalledAppsTest, AccountsFor) {
  const InstalledApps installed(
      {app("/Applications/A.app", "com.maker.app", {"net.helper.tool"}, {"group.shared"})},
      {"org.Known"});
  // A known identifier and a bundle identifier also cover what lies beneath them after a dot, as
  // org.known.part and com.maker.app.data show.
  for (const char* id : {"ORG.KNOWN", "org.known.part", "Com.Maker.App", "com.maker.app.data",
                         "net.helper.TOOL", "GROUP.shared"})
    EXPECT_TRUE(installed.accountsFor(id)) << id;
  // A nested identifier must match whole, so net.helper.tool.sub is not covered. The others lack
  // the dot after a known beginning or are shorter than it.
  for (const char* id : {"com.maker.apple", "org.knownx", "net.helper.tool.sub", "com.maker"})
    EXPECT_FALSE(installed.accountsFor(id)) << id;
  InstalledApps asked = installed;
  // accountsFor doesn't consult the hook: it says yes to everything here, and the answer stays
  // false.
  asked.knownElsewhere = [](std::string_view) { return true; };
  EXPECT_FALSE(asked.accountsFor("com.maker.apple"));
}

TEST(InstalledAppsTest, SharesName) {
  // The two apps differ in path and identifier and share just a display name, in different letter
  // case.
  const AppIdentity notes = app("/Applications/Notes.app", "com.a.notes", {}, {}, "Notes");
  const AppIdentity other = app("/Applications/Other.app", "com.b.other", {}, {}, "NOTES");
  const AppIdentity alone = app("/Applications/Alone.app", "com.c.alone");
  EXPECT_TRUE(InstalledApps({notes, other, alone}, {}).sharesName(notes));
  EXPECT_FALSE(InstalledApps({notes, other, alone}, {}).sharesName(alone));
  // The same app listed twice at one path shares its names with no one.
  EXPECT_FALSE(InstalledApps({alone, alone}, {}).sharesName(alone));
}

// An app's folder holds a path however either spells an accented name: a Mac's disk keeps
// names decomposed (HFS+), and a property list names them as its writer typed them.
TEST(InstalledAppsTest, HoldingGivesTheAppsAPathLiesInsideInTheirOrder) {
  // Places are positions in this list. Two entries have the same path, at 1 and 4, and both are
  // reported; the one at "/", place 3, holds every path but the root itself.
  const InstalledApps apps(
      {app("/Applications/Helper.app/Contents/B.app", "com.a.b"),
       app("/Applications/Helper.app", "com.a.helper"), app("/Applications/Help.app", "com.a.help"),
       app("/", "com.elsewhere"), app("/Applications/Helper.app", "com.a.copy"),
       app("/Applications/Cafe\u0301 Sync.app", "com.cafe.sync"),
       app("/Applications/Gr\u00fc\u00dfe.app", "com.gruesse")},
      {});
  // The first path lies in B.app (0), in both Helper.app entries (1 and 4) and in the root (3). An
  // app's own path is not inside it, so /Applications/Helper.app gives {3}, and Helper.apps shares
  // letters but no folder. Cafe without its accent is another name.
  const struct {
    const char* path;
    std::vector<std::size_t> places;
  } cases[] = {
      {"/Applications/Helper.app/Contents/B.app/Contents/MacOS/b", {0, 1, 3, 4}},
      {"/Applications/Helper.app/Contents/MacOS/helper", {1, 3, 4}},
      {"/Applications/Helper.app", {3}},
      {"/Applications/Helper.apps/x", {3}},
      {"/Applications/Help.app/x", {2, 3}},
      {"/", {}},
      {"/Applications/Caf\u00e9 Sync.app/Contents/MacOS/sync", {3, 5}},
      {"/Applications/Cafe\u0301 Sync.app/Contents/MacOS/sync", {3, 5}},
      {"/Applications/Cafe Sync.app/Contents/MacOS/sync", {3}},
      {"/Applications/Gru\u0308\u00dfe.app/Contents/MacOS/g", {3, 6}},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(apps.holding(ItemPath(each.path)), each.places) << each.path;
    // Asks isInside about one app after another. holding has to give the same places in the same
    // order, by whatever means it finds them.
    std::vector<std::size_t> inside;
    for (std::size_t place = 0; place < apps.apps().size(); ++place)
      if (ItemPath(each.path).isInside(apps.apps()[place].path)) inside.push_back(place);
    EXPECT_EQ(inside, each.places) << each.path;
  }
}

TEST(InstalledAppsTest, WithIDBeginningGivesTheAppsALabelStartsWithInTheirOrder) {
  const InstalledApps apps(
      {app("/Applications/B.app", "com.a.b"), app("/Applications/A.app", "com.a"),
       app("/Applications/Ab.app", "com.ab"), app("/Applications/Upper.app", "COM.A.B"),
       app("/Applications/Emile.app", "com.\u00C9mile")},
      {});
  // The text has to come in lower case; the apps' identifiers may not be, as COM.A.B at 3 shows.
  // An identifier fits if it is the whole text or a dot follows it: com.a.b.agent gives 0, 1 and
  // 3, while com.abc doesn't give com.ab. Unlike holding, this compares letters as they are
  // encoded, so a decomposed accent finds nothing.
  const struct {
    const char* lowerText;
    std::vector<std::size_t> places;
  } cases[] = {
      {"com.a.b.agent", {0, 1, 3}},
      {"com.a.b", {0, 1, 3}},
      {"com.a", {1}},
      {"com.abc", {}},
      {"com.ab.x", {2}},
      {"com.", {}},
      {"com.\u00E9mile.helper", {4}},
      {"com.e\u0301mile", {}},
      {"", {}},
  };
  for (const auto& each : cases)
    EXPECT_EQ(apps.withIDBeginning(each.lowerText), each.places) << each.lowerText;
}

}  // namespace
}  // namespace rimvale
