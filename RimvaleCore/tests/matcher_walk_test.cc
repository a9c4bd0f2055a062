// The walk over an app's places: the Library places, makers' folders, group containers, web
// apps, crash reports, temporary folders and links.

#include <gtest/gtest.h>

#include "RimvaleCore/tests/matcher_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using test_doubles::hasMatch;
using test_doubles::matchAt;
using test_doubles::MatcherMac;

// SCOPED_TRACE adds the path to a failure message, since all callers fail on the same lines here.
// ASSERT_TRUE leaves only this helper when the match is missing, before matchAt is asked for it;
// the calling test goes on.
void expectHit(const Findings& findings, const std::string& path, Kind kind, Tier tier, Rule rule,
               const Reason& reason) {
  SCOPED_TRACE(path);
  ASSERT_TRUE(hasMatch(findings, path));
  const Match& match = matchAt(findings, path);
  EXPECT_EQ(match.kind, kind);
  EXPECT_EQ(match.tier, tier);
  EXPECT_EQ(match.rule, rule);
  EXPECT_EQ(match.reason, reason);
}

// MyApp has an identifier without dots and Fake has one that begins with com.apple. Each has a
// preferences file named exactly with its identifier, so a single match shows that such an
// identifier is not used to search the Library.
TEST(MatcherWalkTest, AnUntrustedAppGetsItsBundleAlone) {
  MatcherMac plain;
  plain.app = appAt("/Applications/MyApp.app", "MyApp");
  // The folder must be on disk, because a bundle that is gone gets no match of its own.
  plain.fs->folder("/Applications/MyApp.app");
  plain.fs->file(plain.user("Preferences/MyApp.plist"), "x");
  MatcherMac apple;
  apple.app = appAt("/Applications/Fake.app", "com.apple.fake");
  apple.fs->folder("/Applications/Fake.app");
  apple.fs->file(apple.user("Preferences/com.apple.fake.plist"), "x");
  for (const MatcherMac* mac : {&plain, &apple}) {
    const Findings findings = mac->walk();
    // An assertion and not an expectation, since the next lines read matches[0] and an empty list
    // would be read past its end.
    ASSERT_EQ(findings.matches.size(), 1u);
    EXPECT_EQ(findings.matches[0].path, mac->app.path);
    EXPECT_EQ(findings.matches[0].reason, Reason::theApp());
    EXPECT_TRUE(findings.refused.empty());
    EXPECT_TRUE(findings.unreadable.empty());
  }
}

// In the first case the bundle is not on disk, but its identifier still finds what it left behind.
// In the second the walk is told to stop before it begins, and the result is empty in all three
// lists.
TEST(MatcherWalkTest, AGoneBundleAndALateWalkGetNoBundleMatch) {
  MatcherMac mac;
  mac.app = appAt("/Applications/Gone.app", "com.example.app");
  mac.fs->file(mac.user("Preferences/com.example.app.plist"), "x");
  const Findings gone = mac.walk();
  EXPECT_FALSE(hasMatch(gone, "/Applications/Gone.app"));
  EXPECT_TRUE(hasMatch(gone, mac.user("Preferences/com.example.app.plist")));

  MatcherMac late;
  late.fs->file(late.user("Preferences/com.example.app.plist"), "x");
  // The last argument answers whether to stop. It is true from the first call, so not even the
  // preferences file made above may turn up.
  const Findings nothing = late.matcher().related(late.app, {}, [] { return true; });
  EXPECT_TRUE(nothing.matches.empty());
  EXPECT_TRUE(nothing.refused.empty());
  EXPECT_TRUE(nothing.unreadable.empty());
}

// A file name is reduced to an identifier before it is compared. In ByHost the trailing host part
// goes too, so com.example.app.0A1B2C3D4E5F.plist is an exact hit by r1. The name
// com.example.app.helper.plist leaves a longer identifier, which is a hit by r2.
TEST(MatcherWalkTest, FindsTheLibraryPlacesByIdentifier) {
  MatcherMac mac;
  mac.fs->file(mac.user("Preferences/com.example.app.plist"), "x");
  mac.fs->file(mac.user("Preferences/com.example.app.helper.plist"), "x");
  mac.fs->file(mac.user("Preferences/ByHost/com.example.app.0A1B2C3D4E5F.plist"), "x");
  mac.fs->folder(mac.user("Containers/com.example.app"));
  // Containers are looked for in the user's Library only, so this folder must not match, while the
  // Caches folder of the local Library further down does.
  mac.fs->folder(mac.local("Containers/com.example.app"));
  // SyncedPreferences takes names that end in plist, in any case. The bare folder name is passed
  // over although it equals the identifier, and the .PLIST file is taken.
  mac.fs->folder(mac.user("SyncedPreferences/com.example.app"));
  mac.fs->file(mac.user("SyncedPreferences/com.example.app.PLIST"), "x");
  mac.fs->folder(mac.local("Caches/com.example.app"));
  const Findings findings = mac.walk();
  expectHit(findings, mac.user("Preferences/com.example.app.plist"), Kind::preferences,
            Tier::certain, Rule::r1, Reason::exactID("com.example.app"));
  expectHit(findings, mac.user("Preferences/com.example.app.helper.plist"), Kind::preferences,
            Tier::certain, Rule::r2, Reason::longerID("com.example.app.helper"));
  expectHit(findings, mac.user("Preferences/ByHost/com.example.app.0A1B2C3D4E5F.plist"),
            Kind::preferences, Tier::certain, Rule::r1, Reason::exactID("com.example.app"));
  expectHit(findings, mac.user("Containers/com.example.app"), Kind::container, Tier::certain,
            Rule::r1, Reason::exactID("com.example.app"));
  EXPECT_FALSE(hasMatch(findings, mac.local("Containers/com.example.app")));
  EXPECT_FALSE(hasMatch(findings, mac.user("SyncedPreferences/com.example.app")));
  EXPECT_TRUE(hasMatch(findings, mac.user("SyncedPreferences/com.example.app.PLIST")));
  EXPECT_TRUE(hasMatch(findings, mac.local("Caches/com.example.app")));

  // An installed app now has exactly this longer identifier. The file is that app's own, so the
  // hit by r2 has to disappear.
  mac.others.push_back(appAt("/Applications/Helper.app", "com.example.app.helper"));
  EXPECT_FALSE(hasMatch(mac.walk(), mac.user("Preferences/com.example.app.helper.plist")));
}

// The child folder is matched by the identifier, and its reason names the maker's folder it lies
// in. The maker's folder itself is no match as long as the app's part is all it holds.
TEST(MatcherWalkTest, TakesTheAppsPartOfAMakersFolder) {
  MatcherMac mac;
  const std::string maker = mac.user("Application Support/Example Maker");
  mac.fs->folder(maker + "/com.example.app");
  Findings alone = mac.walk();
  expectHit(alone, maker + "/com.example.app", Kind::support, Tier::certain, Rule::r5,
            Reason::makerChild("Example Maker"));
  EXPECT_FALSE(hasMatch(alone, maker));

  // With a second product inside, the maker's folder does appear, but as kept: it holds something
  // that is not the app's.
  mac.fs->folder(maker + "/Other Product");
  expectHit(mac.walk(), maker, Kind::makerFolder, Tier::kept, Rule::r5, Reason::makerFolder());
}

// Caches/Notes is tied to the app by the name Notes alone, which gives r3 and the likely tier. The
// same bare name in Preferences is not enough.
TEST(MatcherWalkTest, FindsNamedLikeHitsAsLikely) {
  MatcherMac mac;
  mac.app = appAt("/Applications/Notes.app", "com.example.notes");
  mac.fs->folder("/Applications/Notes.app");
  mac.fs->folder(mac.user("Caches/Notes"));
  mac.fs->file(mac.user("Preferences/Notes"), "x");
  const Findings findings = mac.walk();
  expectHit(findings, mac.user("Caches/Notes"), Kind::caches, Tier::likely, Rule::r3,
            Reason::namedLike("Notes"));
  EXPECT_FALSE(hasMatch(findings, mac.user("Preferences/Notes")));
}

// Both apps declare the group, so the folder is kept for the other app. When the walk is told to
// leave that app out of account, nobody else uses the group and the same folder becomes certain.
TEST(MatcherWalkTest, KeepsAGroupContainerAnotherAppUses) {
  MatcherMac mac;
  mac.app.signature.groups = {"EXTEAM1234.com.example.shared"};
  AppIdentity other =
      MatcherMac::withTeam(appAt("/Applications/Other.app", "com.example.other"), "EXTEAM1234");
  other.signature.groups = {"EXTEAM1234.com.example.shared"};
  // Set apart from the bundle's name, Other, so that the expected reason shows which of the two
  // names is reported.
  other.displayName = "Other Thing";
  mac.others.push_back(other);
  const std::string group = mac.user("Group Containers/EXTEAM1234.com.example.shared");
  mac.fs->folder(group);
  expectHit(mac.walk(), group, Kind::groupContainer, Tier::kept, Rule::r4,
            Reason::sharedGroup({"Other Thing"}));
  // The app's identifier is com.example.other; the spelling given here shows that the apps to
  // leave out are found without regard to case.
  expectHit(mac.walk({"COM.example.other"}), group, Kind::groupContainer, Tier::certain, Rule::r4,
            Reason::group("EXTEAM1234.com.example.shared"));
}

// Setting webApp narrows the walk to names that equal the identifier in a few places. The helper
// file, which an ordinary app gets by r2, and the launch agent, which has the exact name, are both
// left alone.
TEST(MatcherWalkTest, AWebAppWalksOnlyItsExactPlaces) {
  MatcherMac mac;
  mac.app.webApp = WebApp{.browser = "Safari"};
  mac.fs->file(mac.user("Preferences/com.example.app.plist"), "x");
  // The web app's container lies inside the one of Safari's web apps, hence the second Containers
  // in the path.
  mac.fs->folder(
      mac.user("Containers/com.apple.Safari.WebApp/Data/Library/Containers/"
               "com.example.app"));
  mac.fs->file(mac.user("Preferences/com.example.app.helper.plist"), "x");
  mac.fs->file(mac.user("LaunchAgents/com.example.app.plist"), "x");
  const Findings findings = mac.walk();
  EXPECT_TRUE(hasMatch(findings, mac.user("Preferences/com.example.app.plist")));
  expectHit(findings,
            mac.user("Containers/com.apple.Safari.WebApp/Data/Library/Containers/com.example.app"),
            Kind::container, Tier::certain, Rule::r1, Reason::exactID("com.example.app"));
  EXPECT_FALSE(hasMatch(findings, mac.user("Preferences/com.example.app.helper.plist")));
  EXPECT_FALSE(hasMatch(findings, mac.user("LaunchAgents/com.example.app.plist")));
}

// A crash report belongs to the app by the bundleID in its text, whatever the file is called.
// Temporary folders go by the identifier in their name, and links by where they lead.
TEST(MatcherWalkTest, ReadsCrashReportsTemporaryFoldersAndLinks) {
  MatcherMac mac;
  const std::string reports = mac.user("Logs/DiagnosticReports");
  // The first line is a JSON document and a second one follows, so the file as a whole does not
  // parse and the header must be read by itself. Its identifier is compared without regard to
  // case.
  mac.fs->file(reports + "/Example_2024-01-01.ips", "{\"bundleID\":\"COM.EXAMPLE.APP\"}\n{}");
  // The header comes after an empty line, which has to be skipped, and the Retired subfolder has
  // to be searched too.
  mac.fs->file(reports + "/Retired/Old.ips", "\n{\"bundleID\":\"com.example.app\"}");
  // The content would match; only the extension keeps this file out. Here .ips is compared
  // exactly, unlike the .PLIST in SyncedPreferences.
  mac.fs->file(reports + "/Example.IPS", "{\"bundleID\":\"com.example.app\"}");
  mac.fs->file(reports + "/Other.ips", "{\"bundleID\":\"com.other\"}");
  mac.fs->file(reports + "/Broken.ips", "not json");
  mac.fs->folder(mac.roots.temporary.front().string() + "/com.example.app");
  // With the dots applied the target is /Applications/Example.app/Contents/MacOS/ex, which is
  // inside the bundle. The next link leads to the bundle itself and not to something in it, so it
  // is not taken.
  mac.fs->link("/usr/local/bin/example", "/Applications/Example.app/Contents/Tools/../MacOS/ex");
  mac.fs->link("/usr/local/bin/bundle", "/Applications/Example.app");
  const Findings findings = mac.walk();
  expectHit(findings, reports + "/Example_2024-01-01.ips", Kind::crashReport, Tier::certain,
            Rule::r1, Reason::crashReport());
  EXPECT_TRUE(hasMatch(findings, reports + "/Retired/Old.ips"));
  EXPECT_FALSE(hasMatch(findings, reports + "/Example.IPS"));
  EXPECT_FALSE(hasMatch(findings, reports + "/Other.ips"));
  EXPECT_FALSE(hasMatch(findings, reports + "/Broken.ips"));
  EXPECT_TRUE(hasMatch(findings, mac.roots.temporary.front().string() + "/com.example.app"));
  expectHit(findings, "/usr/local/bin/example", Kind::binary, Tier::certain, Rule::r9,
            Reason::linkToBundle());
  EXPECT_FALSE(hasMatch(findings, "/usr/local/bin/bundle"));
}

TEST(MatcherWalkTest, NamesFoldersThatCannotBeListedOnce) {
  MatcherMac mac;
  mac.fs->folder(mac.user("Caches"));
  mac.fs->setUnlistable(mac.user("Caches"));
  const Findings findings = mac.walk();
  // Comparing the whole vector shows that Caches is named once. It also shows that the Library
  // places this test did not make are not reported: a missing folder is not an unreadable one.
  EXPECT_EQ(findings.unreadable, std::vector{ItemPath(mac.user("Caches"))});
}

}  // namespace
}  // namespace rimvale
