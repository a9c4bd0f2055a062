/*
 * Checks how the name of a file or folder is tied to an app through bundle identifiers. A name is
 * first cut down to its stem, and the stem is then compared with the app's own identifier, those
 * declared inside it and longer ones beneath it. The result is a rule with its reason, or nothing.
 * The installed apps take part too, because a longer identifier that belongs to another app must
 * not be credited to the judged one. An app whose own identifier fails IDRules::trusted gets no
 * match, however exact the name.
 */
#include "RimvaleCore/leftovers/id_rules.h"

#include <gtest/gtest.h>

#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale {
namespace {

TEST(IDRulesTest, LooksLikeID) {
  // Three or more nonempty parts are needed, made of letters and digits of many scripts, hyphens
  // and underscores. A combining accent is judged with the sign it sits on: it passes on an e and
  // fails on a hyphen.
  for (const char* text :
       {"com.example.app", "a.b.c", "com.example.app.helper", "com.my-company.my_app",
        "org.example.1app", "\u00fc.\u00f6.\u00e4", "com.ex\u00e4mple.app",
        "jp.\u4f8b\u3048.\u30a2\u30d7\u30ea", "com.example.app\uff12", "com.e\u0301.app"}) {
    EXPECT_TRUE(IDRules::looksLikeID(text)) << text;
  }
  for (const char* text :
       {"com.example", "", "app", "a.b", "com..example.app", ".com.example.app", "com.example.app.",
        "a..b.c", "com.example.my app", "com.example.app+beta", "com.example.app/x", "a/b.c.d",
        "com.example.~app", "com.example.app\U0001F600", "com.example.-\u0301"}) {
    EXPECT_FALSE(IDRules::looksLikeID(text)) << text;
  }
}

using test_doubles::appAt;

// Helper lies beneath the app's identifier, after a dot. AppLauncher merely begins with the same
// letters, so the nested list is its one way to match.
const AppIdentity kApp = appAt("/Applications/App.app", "com.example.App",
                               {"com.example.App.Helper", "com.example.AppLauncher"});

std::optional<std::pair<Rule, Reason>> classified(std::string_view name,
                                                  const InstalledApps& installed,
                                                  bool byHost = false,
                                                  const AppIdentity& app = kApp) {
  return IDRules::classify(name, app, installed, byHost);
}

TEST(IDRulesTest, StemDropsOneSuffixAndByHostIDs) {
  // One known suffix goes, in any letter case: a.log.plist keeps .log. With byHost set, a last
  // part of twelve hex digits or a UUID goes too; eleven digits or a G keep it. The full-width
  // zero counts as a digit and the Kelvin sign as a k. A name that would be left empty stays
  // whole.
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"com.example.App.plist", false, "com.example.App"},
      {"com.example.App.PLIST", false, "com.example.App"},
      {"a.log.plist", false, "a.log"},
      {".plist", false, ".plist"},
      {"x.savedState", false, "x"},
      {"x.sfl3", false, "x"},
      {"x.txt", false, "x.txt"},
      {"com.example.App.0A1B2C3D4E5F.plist", true, "com.example.App"},
      {"com.example.App.0A1B2C3D4E5F.plist", false, "com.example.App.0A1B2C3D4E5F"},
      {"com.example.App.e621e1f8-c36c-495a-93fc-0c247a3e6e5f.plist", true, "com.example.App"},
      {"com.example.App.\uFF10A1B2C3D4E5F.plist", true, "com.example.App"},
      {"com.example.App.0A1B2C3D4E5G.plist", true, "com.example.App.0A1B2C3D4E5G"},
      {"com.example.App.0A1B2C3D4E5.plist", true, "com.example.App.0A1B2C3D4E5"},
      {"0A1B2C3D4E5F.plist", true, "0A1B2C3D4E5F"},
      {"Caf\u00E9.binarycoo\u212Aies", false, "Caf\u00E9"},
  };
  for (const auto& [name, byHost, stem] : cases) {
    EXPECT_EQ(IDRules::stem(name, byHost), stem) << name;
  }
  EXPECT_TRUE(IDRules::r1("COM.example.app.plist", "com.Example.App", false));
  EXPECT_FALSE(IDRules::r1("com.example.App.Helper.plist", "com.example.App", false));
}

TEST(IDRulesTest, ClassifiesExactNestedAndLongerIDs) {
  const InstalledApps installed({kApp}, {});
  for (const char* name : {"com.example.App.plist", "com.example.app.PLIST", "com.example.App",
                           "com.example.App.savedState", "com.example.App.binarycookies"}) {
    // The reason carries the app's spelling of the identifier, not the file's.
    EXPECT_EQ(classified(name, installed), std::pair(Rule::r1, Reason::exactID("com.example.App")))
        << name;
  }
  EXPECT_EQ(classified("com.example.App.0A1B2C3D4E5F.plist", installed, true),
            std::pair(Rule::r1, Reason::exactID("com.example.App")));
  // Without byHost the host part stays in the stem, so the same name is now a longer identifier
  // under r2 instead of an exact one under r1.
  EXPECT_EQ(classified("com.example.App.0A1B2C3D4E5F.plist", installed),
            std::pair(Rule::r2, Reason::longerID("com.example.App.0A1B2C3D4E5F")));
  EXPECT_EQ(classified("com.example.AppLauncher.plist", installed),
            std::pair(Rule::r2, Reason::declaredInside("com.example.AppLauncher")));
  EXPECT_EQ(classified("com.example.app.helper", installed),
            std::pair(Rule::r2, Reason::declaredInside("com.example.App.Helper")));
  EXPECT_EQ(classified("com.example.App.Widget", installed),
            std::pair(Rule::r2, Reason::longerID("com.example.App.Widget")));
  // Apple has no dot after com.example.App, com.example is shorter than the identifier, and the
  // last two leave an empty part or a space, which looksLikeID refuses.
  for (const char* name : {"com.example.Apple", "com.example", ".plist", "com.example.App.",
                           "com.example.App.my widget"}) {
    EXPECT_EQ(classified(name, installed), std::nullopt) << name;
  }
}

TEST(IDRulesTest, LongerIDsOwnedElsewhereAreNotTheApps) {
  const InstalledApps withWidget(
      {kApp, appAt("/Applications/Widget.app", "com.example.App.Widget")}, {});
  EXPECT_EQ(classified("com.example.App.Widget", withWidget), std::nullopt);
  // Part lies beneath both identifiers, and the longer one, Widget's, takes it.
  EXPECT_EQ(classified("com.example.App.Widget.Part", withWidget), std::nullopt);
  InstalledApps elsewhere({kApp}, {});
  // The hook vouches for an identifier that none of the listed apps has. It takes away that one
  // alone: Other still goes to the app.
  elsewhere.knownElsewhere = [](std::string_view id) { return id == "com.example.App.Tool"; };
  EXPECT_EQ(classified("com.example.App.Tool", elsewhere), std::nullopt);
  EXPECT_TRUE(classified("com.example.App.Other", elsewhere));
}

TEST(IDRulesTest, OnlyTrustedIdentifiersFindFiles) {
  AppIdentity claimed = appAt("/Applications/Foo.app", "com.apple.Foo");
  const InstalledApps installed({claimed}, {});
  EXPECT_FALSE(IDRules::trusted(claimed));
  for (const char* name : {"com.apple.Foo.plist", "com.apple.Foo", "com.apple.Foo.Bar"}) {
    EXPECT_EQ(classified(name, installed, false, claimed), std::nullopt) << name;
  }
  // One of the three grounds is enough: an Apple signature, an Apple source or being a web app.
  // Each is undone before the next is set, so that it is tested alone.
  claimed.signature.isApple = true;
  EXPECT_TRUE(IDRules::trusted(claimed));
  claimed.signature.isApple = false;
  claimed.source = AppSource::apple;
  EXPECT_TRUE(IDRules::trusted(claimed));
  claimed.source = AppSource::other;
  claimed.webApp = WebApp{.browser = "Safari"};
  EXPECT_TRUE(IDRules::trusted(claimed));

  // Without dots MyApp doesn't have the shape of an identifier, so even its exact stem finds
  // nothing.
  const AppIdentity plain = appAt("/Applications/MyApp.app", "MyApp");
  EXPECT_FALSE(IDRules::trusted(plain));
  EXPECT_EQ(classified("MyApp.plist", InstalledApps({plain}, {}), false, plain), std::nullopt);
}

}  // namespace
}  // namespace rimvale
