// The common-names rule and the recognition of installers.

#include "RimvaleCore/leftovers/common_names.h"

#include <gtest/gtest.h>

#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;

// The rule answers with the app's own spelling, not the file's: "EXAMPLE" gives "Example". Only
// the whole name counts, so "Example Helper" fails, and one extension at most comes off:
// "Example.app.zip" still leaves "Example.app", which is no name of the app.
TEST(R3Test, MatchesTheAppsNamesWithOrWithoutExtension) {
  AppIdentity example = appAt("/Applications/Example.app", "com.example.Example");
  example.displayName = "Example Studio";
  const InstalledApps installed({example}, {});
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"example.plist", "Example"},      {"EXAMPLE", "Example"},
      {"Example Helper", std::nullopt},  {"example studio.savedState", "Example Studio"},
      {"Example.app.zip", std::nullopt}, {".Example", std::nullopt},
  };
  for (const auto& [name, app] : cases) {
    EXPECT_EQ(R3::matches(name, example, installed), app) << name;
  }
}

TEST(R3Test, ShortOrSharedNamesMatchNothing) {
  // The only app installed here, so its two-letter name is refused for its length and not because
  // another app shares it.
  const AppIdentity ex = appAt("/Applications/Ex.app", "com.example.Ex");
  EXPECT_EQ(R3::matches("Ex", ex, InstalledApps({ex}, {})), std::nullopt);
  EXPECT_EQ(R3::matches("ex.plist", ex, InstalledApps({ex}, {})), std::nullopt);

  // Two apps with different identifiers share one name, so a file called "Example" can't be
  // assigned to either, whichever of them asks.
  const AppIdentity one = appAt("/Applications/Example.app", "com.one.Example");
  const AppIdentity two = appAt("/Applications/Tools/Example.app", "com.two.Example");
  const InstalledApps both({one, two}, {});
  EXPECT_EQ(R3::matches("Example", one, both), std::nullopt);
  EXPECT_EQ(R3::matches("Example", two, both), std::nullopt);
  EXPECT_TRUE(R3::commonNames().contains("helper"));
  EXPECT_EQ(R3::commonNames().size(), 11u);
}

// Case is ignored and only the last path component's extension counts: "/a.dmg/Example" has none,
// and ".dmg" alone is a hidden name without one.
TEST(InstallersTest, RecognisesInstallerExtensions) {
  for (const char* name : {"Example.DMG", "Example.app.zip", "Example.mpkg", "/a.b/Example.pkg"}) {
    EXPECT_TRUE(Installers::isInstaller(name)) << name;
  }
  for (const char* name : {"Example.tar.gz", "Example.app", "Example", ".dmg", "/a.dmg/Example"}) {
    EXPECT_FALSE(Installers::isInstaller(name)) << name;
  }
}

TEST(InstallersTest, NamedAfterTheAppThenFillerOrVersion) {
  const AppIdentity example = appAt("/Applications/Example.app", "com.example.Example");
  // After the app's name may come a filler, a version, or a filler and then a version, as in
  // "Example-macOS-1.2".
  for (const char* name :
       {"Example.dmg", "Example-2.4.1.dmg", "ExampleSetup.pkg", "Example Installer.pkg",
        "Example-macOS-1.2.dmg", "example_latest.zip", "Example-universal.zip", "Example 10.dmg"}) {
    EXPECT_TRUE(Installers::names(name, example)) << name;
  }
  for (const char* name : {"Example-mac-arm64.zip", "Example Pro.dmg", "MyExample.dmg",
                           "Exampl.dmg", "Example-Pro-2.dmg"}) {
    EXPECT_FALSE(Installers::names(name, example)) << name;
  }
  EXPECT_FALSE(Installers::names("X-1.dmg", std::vector<std::string>{"X-1"}));
  // Case folding has to reach beyond ASCII for É to equal é.
  EXPECT_TRUE(Installers::names("Caf\u00E9-3.dmg", std::vector<std::string>{"CAF\u00C9"}));
  EXPECT_TRUE(Installers::fillers().contains(""));
  EXPECT_EQ(Installers::fillers().size(), 11u);
}

}  // namespace
}  // namespace rimvale
