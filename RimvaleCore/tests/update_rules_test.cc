// The pure rules of the update feature: comparisons, shown versions, addresses, plan, routes.

#include "RimvaleCore/updates/update_rules.h"

#include <gtest/gtest.h>

#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using Updates::Comparison;

// Checks rules that work from their arguments alone, without files or fetches. Updates::plan picks
// the apps to ask about, compare judges a feed item against the installed version, shown chooses
// the texts for both versions, and allowsFeed and allowsRedirect judge addresses.
// UpdateRoute::fromFeed then decides how an update can be applied, and a finding's note follows
// from that route. Table tests print the case that failed, so a new row should be told apart by
// its name or values.
TEST(UpdateCompareTest, BuildFirstThenShortVersions) {
  struct Case {
    const char* name;
    std::optional<std::string> version, build;
    AppcastItem item;
    Comparison expected;
  };
  const Case cases[] = {
      {"build decides", "9.0", "100", {.version = "101", .shortVersion = "1.0"}, Comparison::newer},
      {"older build", "1.0", "100", {.version = "99", .shortVersion = "9.0"}, Comparison::older},
      {"no build", "1.9", {}, {.version = "5", .shortVersion = "2.0"}, Comparison::newer},
      {"empty item version",
       "2.0",
       "100",
       {.version = "", .shortVersion = "2.0"},
       Comparison::same},
      {"nothing installed", {}, {}, {.version = "0.0"}, Comparison::same},
  };
  // If both sides have a build, it decides alone: 101 beats 100 although the short version falls
  // from 9.0 to 1.0. Without an installed build the short versions count, so 1.9 against 2.0 is
  // newer. With nothing installed, an item at 0.0 is the same and not newer.
  for (const Case& c : cases)
    EXPECT_EQ(Updates::compare(c.version, c.build, c.item), c.expected) << c.name;
}

TEST(UpdateShownTest, CleanedVersionsAndBuildsWhereTheyReadTheSame) {
  struct Case {
    std::optional<std::string> version, build, offeredVersion, offeredBuild;
    std::string from, to;
  };
  const Case cases[] = {
      {"1.2", "45", "1.2", "46", "1.2 (45)", "1.2 (46)"},
      {{}, "45", {}, "46", "45", "46"},
      {"2.0", "10", "2.0", "10", "2.0", "2.0"},
      {"2.0", {}, "2.0", "11", "2.0", "2.0"},
      {"  \t", "7", "8", {}, "7", "8"},
      {"(45)", {}, "1.2 (45) beta", {}, "(45)", "1.2 (45) beta"},
      {" 1.2 (45) ", {}, "1.3", {}, "1.2", "1.3"},
      {{}, {}, {}, {}, "", ""},
  };
  // Builds are added only where both versions read the same and the builds differ: 1.2 with 45 and
  // 46 gives 1.2 (45) and 1.2 (46). A missing or blank version is replaced by its build. A build
  // in brackets at the end is cut, so 1.2 (45) reads 1.2, but it stays when it is the whole text
  // or when more text follows it.
  for (const Case& c : cases)
    EXPECT_EQ(Updates::shown(c.version, c.build, c.offeredVersion, c.offeredBuild),
              (Updates::ShownVersions{c.from, c.to}))
        << c.version.value_or("-") << " / " << c.offeredVersion.value_or("-");
}

TEST(UpdateAddressTest, FeedsAndRedirectsStayOnHttpsAndTheHost) {
  // The parse result is dereferenced unchecked, so only texts that parse may be passed in.
  const auto url = [](const char* text) { return *base::Url::parse(text); };
  EXPECT_TRUE(Updates::allowsFeed(url("https://a.example/f")));
  // Refused are plain http, a scheme in capitals and an https address without a host.
  for (const char* refused : {"http://a.example/f", "HTTPS://a.example/f", "https:///f"})
    EXPECT_FALSE(Updates::allowsFeed(url(refused))) << refused;
  const base::Url from = url("https://Example.com/a");
  // Hosts are compared without regard to case, but the redirect must also stay on https.
  EXPECT_TRUE(Updates::allowsRedirect(from, url("https://example.COM/b")));
  EXPECT_FALSE(Updates::allowsRedirect(from, url("http://example.com/b")));
  EXPECT_FALSE(Updates::allowsRedirect(from, url("https://other.example/b")));
  // Two missing hosts count as the same host, although allowsFeed refuses such an address as a
  // feed.
  EXPECT_TRUE(Updates::allowsRedirect(url("https:///a"), url("https:///b")));
  EXPECT_FALSE(Updates::allowsRedirect(url("https:///a"), url("https://example.com/b")));
}

TEST(UpdateRouteTest, ArchiveKindFromTheLastPathComponent) {
  using UpdateRoute::Archive;
  const std::pair<const char*, std::optional<Archive>> cases[] = {
      {"https://a.example/d/App.ZIP", Archive::zip},
      {"https://a.example/App.dmg", Archive::dmg},
      {"https://a.example/a.tar.gz?x=1", Archive::tar},
      {"https://a.example/a.tgz", Archive::tar},
      {"https://a.example/a.tar.bz2", Archive::tar},
      {"https://a.example/a.tar.xz", Archive::tar},
      {"https://a.example/a.tar", Archive::tar},
      {"https://a.example/get?file=a.zip", std::nullopt},
      {"https://a.example/a.pkg", std::nullopt},
      {"not an address", std::nullopt},
  };
  // Only the end of the last path component counts, in either case and without the query. So
  // a.tar.gz?x=1 is a tar, while get?file=a.zip ends in "get" and gives no kind.
  for (const auto& [address, kind] : cases)
    EXPECT_EQ(UpdateRoute::archive(address), kind) << address;
}

// Passes each condition for Install, so a test can spoil one point at a time. Build 99 lies below
// the item's 120 and also just below the minimum of 100 used further down.
AppIdentity installable() {
  AppIdentity app = appAt("/Applications/Editor.app", "com.example.editor");
  app.signature.teamID = "TEAM123456";
  app.version = "1.0";
  app.build = "99";
  return app;
}

// Sets no minimumAutoupdate, so the installed build cannot stand in the way of Install.
const AppcastItem kZipItem{.version = "120", .url = "https://a.example/Editor.zip"};

TEST(UpdateRouteTest, InstallOnlyWhenEveryTestPasses) {
  EXPECT_EQ(UpdateRoute::fromFeed(installable(), kZipItem),
            UpdateRoute::Route(UpdateRoute::Install{kZipItem}));
  // Each pair departs from the passing case in one point, so a failure names the condition that no
  // longer holds.
  std::vector<std::pair<std::string, std::pair<AppIdentity, AppcastItem>>> openApp;
  AppIdentity adHoc = installable();
  // The team identifier stays in place, so the signature state alone has to rule out Install.
  adHoc.signature.state = SignatureFacts::State::adHoc;
  openApp.push_back({"ad hoc", {adHoc, kZipItem}});
  AppIdentity noTeam = installable();
  noTeam.signature.teamID.reset();
  openApp.push_back({"no team", {noTeam, kZipItem}});
  AppIdentity rootOwned = installable();
  rootOwned.ownedByRoot = true;
  openApp.push_back({"root", {rootOwned, kZipItem}});
  AppIdentity translocated = installable();
  // macOS can run a downloaded app from a temporary read-only location like this one, and
  // replacing the app there would not update the real copy.
  translocated.path = ItemPath("/private/var/folders/x/AppTranslocation/ABC/d/Editor.app");
  openApp.push_back({"translocated", {translocated, kZipItem}});
  openApp.push_back({"http", {installable(), {.version = "120", .url = "http://a.example/E.zip"}}});
  openApp.push_back({"pkg", {installable(), {.version = "120", .url = "https://a.example/E.pkg"}}});
  openApp.push_back({"no url", {installable(), {.version = "120"}}});
  openApp.push_back(
      {"below minimum autoupdate",
       {installable(),
        {.version = "120", .url = "https://a.example/E.zip", .minimumAutoupdate = "100"}}});
  for (const auto& [name, pair] : openApp)
    EXPECT_EQ(UpdateRoute::fromFeed(pair.first, pair.second),
              UpdateRoute::Route(UpdateRoute::OpenApp{}))
        << name;
  AppIdentity atMinimum = installable();
  // The minimum is inclusive: build 100 against a minimum of 100 installs, while 99 in the list
  // above gave OpenApp.
  atMinimum.build = "100";
  const AppcastItem guarded{
      .version = "120", .url = "https://a.example/E.zip", .minimumAutoupdate = "100"};
  EXPECT_EQ(UpdateRoute::fromFeed(atMinimum, guarded),
            UpdateRoute::Route(UpdateRoute::Install{guarded}));
}

// Other, Signed, System and Http all carry a feed address, so it is their source, signature or
// scheme that keeps them out of the plan, and not a missing feed.
TEST(UpdatePlanTest, SortsAppsIntoFeedsAndTheStore) {
  AppIdentity store = appAt("/Applications/Store.app", "com.example.store");
  store.source = AppSource::appStore;
  store.feedURL = "https://a.example/store.xml";
  AppIdentity other = appAt("/Applications/Other.app", "com.example.other");
  other.source = AppSource::otherStore;
  other.feedURL = "https://a.example/other.xml";
  AppIdentity appleSigned = appAt("/Applications/Signed.app", "com.example.signed");
  appleSigned.signature.isApple = true;
  appleSigned.feedURL = "https://a.example/signed.xml";
  AppIdentity system = appAt("/Applications/System.app", "com.example.system");
  system.source = AppSource::apple;
  system.feedURL = "https://a.example/system.xml";
  AppIdentity plainHttp = appAt("/Applications/Http.app", "com.example.http");
  plainHttp.feedURL = "http://a.example/http.xml";
  AppIdentity fed = appAt("/Applications/Fed.app", "com.example.fed");
  fed.feedURL = "https://a.example/fed.xml";
  AppIdentity alsoFed = appAt("/Applications/Also.app", "com.example.also");
  alsoFed.feedURL = "https://a.example/also.xml";
  AppIdentity noFeed = appAt("/Applications/None.app", "com.example.none");
  const Updates::Plan plan =
      Updates::plan({alsoFed, store, other, appleSigned, system, plainHttp, fed, noFeed});
  // Of the eight apps only Also and Fed reach the feeds, in the order they were given. Store goes
  // to the store list even though it has a feed address.
  ASSERT_EQ(plan.feeds.size(), 2u);
  EXPECT_EQ(plan.feeds[0].first, alsoFed);
  EXPECT_EQ(plan.feeds[0].second.text(), "https://a.example/also.xml");
  EXPECT_EQ(plan.feeds[1].first, fed);
  EXPECT_EQ(plan.appStore, std::vector<AppIdentity>{store});
}

TEST(UpdateFindingTest, FromDefaultsToTheAppsVersionAndNotesFollowRoutes) {
  AppIdentity app = appAt("/Applications/Editor.app", "com.example.editor");
  const auto make = [&](UpdateRoute::Route route) {
    return UpdateFinding::make(app, UpdateFinding::Source::feed, "2.0", std::nullopt, {}, {}, {},
                               std::move(route));
  };
  EXPECT_EQ(make(UpdateRoute::OpenApp{}).from, "");
  // make refers to app and does not copy it, so the next call sees this version. With nullopt
  // passed as from, the finding then takes 1.0.
  app.version = "1.0";
  EXPECT_EQ(make(UpdateRoute::OpenApp{}).from, "1.0");
  using Note = UpdateFinding::Note;
  // Install and Brew carry no note; the other four routes each have one of their own.
  EXPECT_EQ(make(UpdateRoute::Install{kZipItem}).note(), std::nullopt);
  EXPECT_EQ(make(UpdateRoute::Brew{"x"}).note(), std::nullopt);
  EXPECT_EQ(make(UpdateRoute::BrewInTerminal{"x"}).note(), Note::terminal);
  EXPECT_EQ(make(UpdateRoute::AppStore{42}).note(), Note::appStore);
  EXPECT_EQ(make(UpdateRoute::OpenApp{}).note(), Note::openApp);
  EXPECT_EQ(make(UpdateRoute::SoftwareUpdate{}).note(), Note::softwareUpdate);
  EXPECT_EQ(base::caseNamed<UpdateFinding::Source>("macOS"), UpdateFinding::Source::macOS);
  // Names are matched with their case, so "Feed" does not find feed.
  EXPECT_EQ(base::caseNamed<UpdateFinding::Source>("Feed"), std::nullopt);
  // Both routes hold the same token, so the hash has to take in the kind of route as well.
  EXPECT_NE(std::hash<UpdateRoute::Route>()(UpdateRoute::Brew{"x"}),
            std::hash<UpdateRoute::Route>()(UpdateRoute::BrewInTerminal{"x"}));
}

}  // namespace
}  // namespace rimvale
