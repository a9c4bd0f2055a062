/*
 * Checks how AccessFinder turns grants into facts about apps: which app a client is, whether its
 * requirement holds and when the app was last opened. The fixture plays the Mac with an in-memory
 * file system and four callbacks, three of which answer from its fields. A test fills
 * `launchServices`, `installed` and `answers` first, then calls `facts`, and last looks at the
 * result and at the calls recorded in `appsCalls` and `tests`.
 */
#include "mac-adapters/access/access_finder.h"

#include <gtest/gtest.h>

#include <map>

#include "RimvaleCore/files/memory_file_system.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

constexpr base::Date kFinderNow(780000000);

// An allowed camera grant for every account; tests vary only its client and its requirement.
Grant finderGrant(GrantClient client, std::optional<base::Bytes> requirement = std::nullopt) {
  return Grant{.kind = AccessKind::camera,
               .everyFile = false,
               .client = std::move(client),
               .answer = GrantAnswer::allowed,
               .setBy = GrantSetBy::settings,
               .changed = std::nullopt,
               .target = std::nullopt,
               .requirement = std::move(requirement),
               .scope = GrantScope::everyAccount};
}

// An app that owns one nested identifier. Its name and display name differ, so a test can see
// which of the two the finder shows.
rimvale::AppIdentity nestedOwner(const std::string& path, const std::string& nestedID) {
  return rimvale::AppIdentity{.path = ItemPath(path),
                              .bundleID = "com.example.owner",
                              .name = "Owner",
                              .displayName = "Owner Display",
                              .signature = rimvale::SignatureFacts::unsigned_,
                              .nestedIDs = {nestedID},
                              .helperTools = {},
                              .systemExtensions = {},
                              .source = {},
                              .architectures = {},
                              .ownedByRoot = false,
                              .modified = kFinderNow};
}

class AccessFinderTest : public ::testing::Test {
 protected:
  rimvale::MemoryFileSystem fs{kFinderNow};
  rimvale::Roots roots = rimvale::Roots::live("/Users/ann", "/tmp", {});
  std::map<std::string, ItemPath> launchServices;
  std::vector<rimvale::AppIdentity> installed;
  int appsCalls = 0;
  // Each requirement put to the test with the path it was tested on, in the order asked.
  std::vector<std::pair<base::Bytes, std::string>> tests;
  // What `holds` answers for a requirement: true, false, or nothing when it could not be tested.
  std::map<base::Bytes, std::optional<bool>> answers;

  // The callbacks hold `this` and read the fields when called, so they must not outlive the
  // fixture.
  AccessFinder::Mac mac() {
    return AccessFinder::Mac{.appWithID = [this](const std::string& id) -> std::optional<ItemPath> {
                               const auto found = launchServices.find(id);
                               if (found == launchServices.end()) return std::nullopt;
                               return found->second;
                             },
                             .apps =
                                 [this] {
                                   ++appsCalls;
                                   return installed;
                                 },
                             .holds = [this](const base::Bytes& requirement,
                                             const ItemPath& path) -> std::optional<bool> {
                               tests.emplace_back(requirement, path.string());
                               // operator[] adds an empty optional for a requirement that no test
                               // has set, so an unset one answers nothing.
                               return answers[requirement];
                             },
                             .lastUsed = [](const ItemPath& path) -> std::optional<base::Date> {
                               if (path.name() == "Notes.app")
                                 return kFinderNow.addingSeconds(-86400);
                               return std::nullopt;
                             }};
  }
  // Puts the grants in the Mac-wide and account stores and marks the location store refused, so
  // clients come from the first two alone.
  AccessFacts facts(std::vector<Grant> macWide, std::vector<Grant> account = {}) {
    const GrantRead read{.at = kFinderNow,
                         .macWide = GrantCoverage::read(std::move(macWide), {}),
                         .account = GrantCoverage::read(std::move(account), {}),
                         .location = GrantCoverage::of(GrantCoverage::Case::refused)};
    return AccessFinder::facts(read, mac(), LiveUse::none, {"com.example.self"}, fs, roots);
  }
};

// With no grants there is no client to look up, so even the list of installed apps is not asked
// for. The application's own identifiers still pass through.
TEST_F(AccessFinderTest, NothingReadFindsNothing) {
  const AccessFacts found = AccessFinder::facts(GrantRead::off(kFinderNow), mac(), LiveUse::none,
                                                {"com.example.self"}, fs, roots);
  EXPECT_TRUE(found.apps.empty());
  EXPECT_TRUE(found.requirement.empty());
  EXPECT_TRUE(found.lastSeen.empty());
  EXPECT_EQ(found.selfIDs, std::set<std::string>{"com.example.self"});
  EXPECT_EQ(appsCalls, 0);
}

// Five grants cover the ways a client is found: by launch services, by the app that owns a nested
// identifier, and by path. The two "gone" clients lead nowhere and are left out, which leaves
// three apps.
TEST_F(AccessFinderTest, FindsClientsByIdentifierNestingAndPath) {
  fs.plistFile("/Applications/Notes.app/Contents/Info.plist", {{"CFBundleDisplayName", "Notes!"}});
  launchServices.emplace("com.example.notes", ItemPath("/Applications/Notes.app"));
  // The first owner spells the identifier in other letter case and the second spells it exactly.
  // The first is expected, so case is ignored and the earlier app wins.
  installed = {nestedOwner("/Applications/First.app", "COM.example.Helper"),
               nestedOwner("/Applications/Second.app", "com.example.helper")};
  fs.file("/usr/local/bin/tool", "x");
  const base::Bytes requirement{1};
  answers[requirement] = true;
  const AccessFacts found =
      facts({finderGrant(GrantClient::bundleID("com.example.notes"), requirement),
             finderGrant(GrantClient::bundleID("com.example.helper"), requirement),
             finderGrant(GrantClient::path(ItemPath("/usr/local/bin/tool"))),
             finderGrant(GrantClient::path(ItemPath("/usr/local/bin/gone"))),
             finderGrant(GrantClient::bundleID("com.example.gone"))});
  EXPECT_EQ(found.apps.at(GrantClient::bundleID("com.example.notes")),
            (FoundApp{.name = "Notes!", .path = ItemPath("/Applications/Notes.app")}));
  EXPECT_EQ(found.apps.at(GrantClient::bundleID("com.example.helper")),
            (FoundApp{.name = "Owner Display", .path = ItemPath("/Applications/First.app")}));
  // A plain file has no display name to read, so the last part of its path is its name.
  EXPECT_EQ(found.apps.at(GrantClient::path(ItemPath("/usr/local/bin/tool"))).name, "tool");
  EXPECT_EQ(found.apps.size(), 3u);
  // Both the helper and the missing identifier are unknown to launch services and need the
  // installed apps, yet the list is fetched once.
  EXPECT_EQ(appsCalls, 1);
  // The nested client is never tested.
  EXPECT_EQ(
      found.requirement,
      (std::unordered_map<GrantClient, bool>{{GrantClient::bundleID("com.example.notes"), true}}));
  // `lastUsed` has a date for Notes.app alone, one day (86400 seconds) before kFinderNow.
  ASSERT_EQ(found.lastSeen.size(), 1u);
  EXPECT_EQ(found.lastSeen.at(ItemPath("/Applications/Notes.app")),
            (rimvale::LastSeen{.kind = rimvale::LastSeen::Kind::opened,
                               .date = kFinderNow.addingSeconds(-86400)}));
}

// Grants are taken Mac-wide first, then the account's. The one without a requirement is not
// tested, `unreadable` gives no answer, and `fails` answers false, which settles it.
TEST_F(AccessFinderTest, TheFirstAnsweringGrantDecides) {
  fs.folder("/Applications/Cam.app");
  launchServices.emplace("com.example.cam", ItemPath("/Applications/Cam.app"));
  const base::Bytes unreadable{1}, fails{2}, holds{3};
  answers[unreadable] = std::nullopt;
  answers[fails] = false;
  answers[holds] = true;
  const GrantClient cam = GrantClient::bundleID("com.example.cam");
  const AccessFacts found = facts({finderGrant(cam), finderGrant(cam, unreadable)},
                                  {finderGrant(cam, fails), finderGrant(cam, holds)});
  EXPECT_EQ(found.requirement.at(cam), false);
  // The two tests are `unreadable` and `fails`; `holds` is not reached, though it would have
  // answered true.
  EXPECT_EQ(tests.size(), 2u);
}

TEST_F(AccessFinderTest, NoLastUseForUpperCaseBundles) {
  fs.folder("/Applications/Foo.APP");
  launchServices.emplace("com.example.foo", ItemPath("/Applications/Foo.APP"));
  const AccessFacts found = facts({finderGrant(GrantClient::bundleID("com.example.foo"))});
  // The ending is dropped from the name in upper case too, so "Foo.APP" is shown as "Foo".
  EXPECT_EQ(found.apps.at(GrantClient::bundleID("com.example.foo")).name, "Foo");
  EXPECT_TRUE(found.lastSeen.empty());
}

}  // namespace
}  // namespace tarvik
