// Which apps must not be removed.

#include <gtest/gtest.h>

#include "RimvaleCore/removal/protection.h"
#include "RimvaleCore/tests/app_fixture.h"
#include "RimvaleCore/tests/removal_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using Refusal = Protection::Refusal;

// Checks which reason, if any, keeps an app from being removed, and which route a removal takes.
// These small helpers take an app by value and return the changed copy, so a table row can build
// its app in place. The table then runs every row against one Protection, and rows that meet
// several reasons fix their order.
AppIdentity appleSigned(AppIdentity app) {
  app.signature.isApple = true;
  return app;
}

AppIdentity webApp(AppIdentity app) {
  app.webApp = WebApp{.browser = "Safari"};
  return app;
}

AppIdentity ofSource(AppIdentity app, AppSource source) {
  app.source = source;
  return app;
}

TEST(ProtectionTest, TheFirstReasonToKeepAnApp) {
  // The own ID and the first ignored ID are in mixed case, and rows below use other spellings, so
  // both comparisons must disregard case.
  const Protection protection(test_doubles::removalRoots(), "com.velquarin.Crandle.Rimvale",
                              {"COM.Example.Kept", "com.apple.kept"});
  // Several rows meet two reasons. Kept.app with com.apple.kept is also on the ignored list but
  // reports unsignedAppleID, and the one in /System/Applications reports system before ignored. A
  // web app may carry a com.apple ID, yet the ignored list still holds for it.
  const struct {
    AppIdentity app;
    std::optional<Refusal> refusal;
  } cases[] = {
      {appAt("/Applications/Rimvale.app", "COM.velquarin.crandle.rimvale"), Refusal::itself},
      {appleSigned(appAt("/Applications/Rimvale.app", "com.velquarin.crandle.rimvale")),
       Refusal::itself},
      {appleSigned(appAt("/Applications/Xcode.app", "com.example.xcode")), Refusal::apple},
      {ofSource(appAt("/Applications/Pages.app", "com.example.pages"), AppSource::apple),
       Refusal::apple},
      {appAt("/Applications/Fake.app", "com.apple.fake"), Refusal::unsignedAppleID},
      {appAt("/Applications/Kept.app", "com.apple.kept"), Refusal::unsignedAppleID},
      {webApp(appAt("/Users/me/Applications/Site.app", "com.apple.Safari.WebApp.x")), std::nullopt},
      {webApp(appAt("/Users/me/Applications/Kept.app", "com.apple.kept")), Refusal::ignored},
      {appAt("/Applications/Two.app", "com.example"), Refusal::notAnID},
      {appAt("/System/Applications/Editor.app", "com.example.editor"), Refusal::system},
      {appAt("/System/Library/CoreServices/Tool.app", "com.example.tool"), Refusal::system},
      {appAt("/System", "com.example.system"), Refusal::system},
      {appAt("/System/Applications/Kept.app", "com.example.kept"), Refusal::system},
      {appAt("/Applications/Kept.app", "com.example.KEPT"), Refusal::ignored},
      {appAt("/Applications/Editor.app", "com.example.editor"), std::nullopt},
  };
  for (const auto& [app, refusal] : cases) {
    EXPECT_EQ(protection.refusal(app), refusal) << app.path << " " << app.bundleID;
  }
}

TEST(ProtectionTest, AnAppThatIsTheSystemApplicationFolderIsNotInsideIt) {
  Roots roots = test_doubles::removalRoots();
  // Moving the system root to /Core takes /Sys out of its reach, so only the system application
  // folder can decide the first two checks.
  roots.system = ItemPath("/Core");
  roots.systemApplications = {ItemPath("/Sys/Applications")};
  const Protection protection(roots, "com.velquarin.crandle.rimvale", {});
  // Only what lies below a system application folder is refused, not the folder itself. The system
  // root differs: in the table above, /System itself is refused.
  EXPECT_EQ(protection.refusal(appAt("/Sys/Applications", "com.example.folder")), std::nullopt);
  EXPECT_EQ(protection.refusal(appAt("/Sys/Applications/A.app", "com.example.a")), Refusal::system);
  EXPECT_EQ(protection.refusal(appAt("/Core/A.app", "com.example.a")), Refusal::system);
}

TEST(ProtectionTest, IgnoredIdentifiersAreKeptLowerCased) {
  const Protection protection(test_doubles::removalRoots(), "x", {"COM.Example.A"});
  // The stored set is lower-cased once when built, so a lookup has to lower-case only the app's
  // ID.
  EXPECT_EQ(protection.ignored(), (std::unordered_set<std::string>{"com.example.a"}));
}

TEST(ProtectionTest, RootOwnedBundlesGoThroughTheFinder) {
  AppIdentity app = appAt("/System/Applications/Editor.app", "com.apple.editor");
  // The route depends on the owner alone: even a path under /System goes to the Trash until the
  // root flag is set.
  EXPECT_EQ(Protection::route(app), Protection::Route::trash);
  app.ownedByRoot = true;
  EXPECT_EQ(Protection::route(app), Protection::Route::finder);
}

}  // namespace
}  // namespace rimvale
