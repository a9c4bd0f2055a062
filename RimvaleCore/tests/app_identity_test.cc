// App identities: the members worked out from their fields, equality, hashing and JSON form.

#include "RimvaleCore/bundles/app_identity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rimvale {
namespace {

using Texts = std::vector<std::string>;

// Sets the eleven fields that the JSON form requires and leaves the optional ones unset. The date
// 1000.5 has an exact binary form, so it can be compared with == after a trip through JSON.
AppIdentity bare() {
  return AppIdentity{.path = ItemPath("/Applications/Maker.app"),
                     .bundleID = "com.maker.App",
                     .name = "Maker",
                     .signature = SignatureFacts::unsigned_,
                     .nestedIDs = {},
                     .helperTools = {},
                     .systemExtensions = {},
                     .source = AppSource::other,
                     .architectures = {},
                     .ownedByRoot = false,
                     .modified = base::Date(1000.5)};
}

// Adds the nine optional fields to bare() and changes most of the others, so a field lost on the
// way to JSON or left out of a comparison shows up.
AppIdentity full() {
  AppIdentity app = bare();
  app.displayName = "Maker Pro";
  app.executable = "Maker";
  app.version = "2.0";
  app.build = "200";
  app.signature = SignatureFacts{.state = SignatureFacts::State::signed_, .teamID = "T1"};
  app.nestedIDs = {"com.maker.App.helper"};
  app.helperTools = {"com.maker.App.tool"};
  app.systemExtensions = {"com.maker.App.ext"};
  app.source = AppSource::appStore;
  app.architectures = {"arm64", "x86_64"};
  app.ownedByRoot = true;
  app.feedURL = "https://maker.example/feed.xml";
  app.minimumSystem = "13.0";
  app.copyright = "(c) Maker";
  app.edKey = "KEY=";
  app.webApp = WebApp{.browser = "Chrome", .site = "example.com"};
  return app;
}

// Collects the keys by iterating, so their order is checked as well as their presence: eleven
// required and nine optional keys make the twenty listed.
TEST(AppIdentityTest, JsonKeysInFieldOrderAndBack) {
  const base::Json json = base::toJson(full());
  Texts keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (Texts{"path",
                         "bundleID",
                         "name",
                         "displayName",
                         "executable",
                         "version",
                         "build",
                         "signature",
                         "nestedIDs",
                         "helperTools",
                         "systemExtensions",
                         "source",
                         "architectures",
                         "ownedByRoot",
                         "modified",
                         "feedURL",
                         "minimumSystem",
                         "copyright",
                         "edKey",
                         "webApp"}));
  EXPECT_EQ(json["source"], "appStore");
  EXPECT_EQ(json["modified"], 1000.5);
  EXPECT_EQ(base::fromJson<AppIdentity>(json), full());

  const base::Json minimal = base::toJson(bare());
  // Unset optional fields are left out of the object rather than written as null, which leaves the
  // eleven required keys.
  EXPECT_EQ(minimal.size(), 11u);
  EXPECT_EQ(base::fromJson<AppIdentity>(minimal), bare());
}

TEST(AppIdentityTest, StrictDecoding) {
  const base::Json json = base::toJson(full());
  // The same eleven keys that bare() writes. Each is removed from a fresh copy, so every failure
  // is down to one key.
  for (const char* key :
       {"path", "bundleID", "name", "signature", "nestedIDs", "helperTools", "systemExtensions",
        "source", "architectures", "ownedByRoot", "modified"}) {
    base::Json missing = json;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<AppIdentity>(missing), base::DecodeError) << key;
  }
  // Each value is valid JSON but wrong for its key: a case name in the wrong letter case, a number
  // for a bool, a text for a date, a list or an object. The last pair shows that an optional key
  // may be missing but not of the wrong type.
  for (const auto& [key, value] :
       std::vector<std::pair<const char*, base::Json>>{{"source", "AppStore"},
                                                       {"ownedByRoot", 1},
                                                       {"modified", "now"},
                                                       {"nestedIDs", "a.b.c"},
                                                       {"webApp", "Chrome"},
                                                       {"displayName", 5}}) {
    base::Json bad = json;
    bad[key] = value;
    EXPECT_THROW(base::fromJson<AppIdentity>(bad), base::DecodeError) << key;
  }
  // An unknown key is ignored, so JSON that carries additional fields still decodes to the same
  // identity.
  base::Json extra = json;
  extra["later"] = true;
  EXPECT_EQ(base::fromJson<AppIdentity>(extra), full());
}

TEST(AppIdentityTest, EqualityAndHash) {
  const std::hash<AppIdentity> hash;
  AppIdentity composed = full();
  composed.name = "Caf\u00e9";
  composed.nestedIDs = {"com.maker.caf\u00e9"};
  AppIdentity decomposed = full();
  decomposed.name = "Cafe\u0301";
  decomposed.nestedIDs = {"com.maker.cafe\u0301"};
  EXPECT_EQ(composed, decomposed);
  EXPECT_EQ(hash(composed), hash(decomposed));

  // Each variant differs from full() in one respect: the order of a list, empty text against no
  // text, a quarter of a second, and a field inside webApp.
  AppIdentity reordered = full();
  reordered.architectures = {"x86_64", "arm64"};
  AppIdentity absentVersusEmpty = full();
  absentVersusEmpty.copyright = "";
  AppIdentity otherDate = full();
  otherDate.modified = base::Date(1000.25);
  AppIdentity otherSite = full();
  otherSite.webApp->site.reset();
  for (const AppIdentity& other : {reordered, absentVersusEmpty, otherDate, otherSite, bare()}) {
    EXPECT_NE(other, full());
    // Hashes of unequal values may collide in general; here the check shows that each varied field
    // takes part in the hash.
    EXPECT_NE(hash(other), hash(full()));
  }
}

TEST(AppIdentityTest, NamesAndShownName) {
  AppIdentity app = bare();
  EXPECT_EQ(app.shownName(), "Maker");
  EXPECT_EQ(app.names(), Texts{"Maker"});
  app.displayName = "Maker";
  app.executable = "";
  EXPECT_EQ(app.names(), Texts{"Maker"});  // once, and the empty executable left out
  // An empty display name is still set, so it wins over "Maker" and the shown name is empty.
  app.displayName = "";
  EXPECT_EQ(app.shownName(), "");
  app.displayName = "Zed";
  app.executable = "MakerTool";
  EXPECT_EQ(app.names(), (Texts{"Maker", "MakerTool", "Zed"}));
  app.name = "";
  EXPECT_EQ(app.names(), (Texts{"MakerTool", "Zed"}));

  EXPECT_FALSE(app.isApple());
  app.source = AppSource::apple;
  EXPECT_TRUE(app.isApple());
  // Set back to `other` so that the next check rests on the signature's flag alone.
  app.source = AppSource::other;
  app.signature.isApple = true;
  EXPECT_TRUE(app.isApple());
}

// With team "T", "T.shared" is kept for its prefix, and the two "group." entries that match the
// bundle identifier or the nested one in any letter case are kept too. "group.com.maker.other"
// matches neither, "com.maker.x" has no accepted prefix, and the Apple entries go even behind
// "T.". The prefixes themselves are case-sensitive, so "t.lower" and "Group.com.maker.app" are
// dropped.
TEST(AppIdentityTest, Groups) {
  AppIdentity app = bare();
  app.nestedIDs = {"com.maker.Helper"};
  app.signature =
      SignatureFacts{.state = SignatureFacts::State::signed_,
                     .teamID = "T",
                     .groups = {"T.shared", "group.com.maker.app", "group.com.maker.other",
                                "group.com.apple.notes", "com.maker.x", "group.COM.MAKER.HELPER",
                                "T.com.Apple.x", "t.lower", "Group.com.maker.app"}};
  EXPECT_EQ(app.groups(), (Texts{"T.shared", "group.com.maker.app", "group.COM.MAKER.HELPER"}));
  EXPECT_EQ(app.declaredGroups(), app.signature.groups);

  // For an App Store app a "group." entry need not match an identifier, so "group.com.maker.other"
  // now joins; the Apple entries stay out.
  app.source = AppSource::appStore;
  EXPECT_EQ(app.groups(), (Texts{"T.shared", "group.com.maker.app", "group.com.maker.other",
                                 "group.COM.MAKER.HELPER"}));

  // Without a full signature and a team no group is accepted, while declaredGroups() still returns
  // all nine entries as signed.
  AppIdentity adHoc = app;
  adHoc.signature.state = SignatureFacts::State::adHoc;
  AppIdentity noTeam = app;
  noTeam.signature.teamID.reset();
  EXPECT_EQ(adHoc.groups(), Texts{});
  EXPECT_EQ(noTeam.groups(), Texts{});
  EXPECT_EQ(adHoc.declaredGroups().size(), 9u);
}

// These texts are also what the JSON form stores under "source", so renaming a case changes which
// stored data can be read.
TEST(AppIdentityTest, SourceTexts) {
  Texts texts;
  for (const AppSource source : base::allCases<AppSource>())
    texts.emplace_back(base::rawText(source));
  EXPECT_EQ(texts, (Texts{"appStore", "otherStore", "iPhone", "steam", "battleNet", "jetBrains",
                          "addOn", "browserExtension", "apple", "other"}));
  EXPECT_EQ(base::caseNamed<AppSource>("iPhone"), AppSource::iPhone);
  EXPECT_EQ(base::caseNamed<AppSource>("iphone"), std::nullopt);
}

TEST(AppIdentityTest, AscendingOrderIsByComposedText) {
  Texts texts{"b", "e\u0301", "B", "a", "\u00e9a"};
  sortAscending(texts);
  EXPECT_EQ(texts, (Texts{"B", "a", "b", "e\u0301", "\u00e9a"}));
}

}  // namespace
}  // namespace rimvale
