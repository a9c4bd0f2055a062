// What apps that are gone left behind, searched within time limits.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <set>
#include <thread>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/leftovers/leftovers.h"
#include "RimvaleCore/leftovers/timed_read.h"
#include "RimvaleCore/tests/app_fixture.h"
#include "base/mutex.h"

namespace rimvale {
namespace {

using test_doubles::appAt;

// The tree and the search share this fixed moment, so the ages given to files, in days, are exact
// and do not depend on the real clock.
constexpr base::Date kSearchNow(700'000'000);

// An in-memory Mac whose listings and sizes of chosen paths hang until released.
class HungMemoryFileSystem final : public FileSystem {
 public:
  // Public, so that tests can fill the tree directly; the overrides below pass their calls on to
  // it.
  MemoryFileSystem tree{kSearchNow};

  // Holds back later calls for exactly this path. Items below it are not affected unless they are
  // added too.
  void hang(const ItemPath& path) {
    const base::MutexLock guard(lock_);
    hung_.insert(path);
  }
  // Frees all the paths at once. Clearing the set under the lock before notifying means that a
  // woken reader finds its path gone.
  void release() {
    const base::MutexLock guard(lock_);
    hung_.clear();
    changed_.notify_all();
  }
  int listings() const { return listings_; }

  std::optional<Node> node(const ItemPath& path) const override { return tree.node(path); }
  std::vector<Node> children(const ItemPath& path) const override {
    // Counted before the wait, so that a listing which never returns is counted too. The test of
    // the limit on late reads depends on this order.
    ++listings_;
    waitIfHung(path);
    return tree.children(path);
  }
  bool canList(const ItemPath& path) const override { return tree.canList(path); }
  std::int64_t size(const ItemPath& path) const override {
    waitIfHung(path);
    return tree.size(path);
  }
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override {
    return tree.contents(path, limit);
  }
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override {
    return tree.linkTarget(path);
  }
  bool isNetwork(const ItemPath& path) const override { return tree.isNetwork(path); }

 private:
  void waitIfHung(const ItemPath& path) const {
    // Waiting gives up the lock, so hang and release can still run meanwhile. The path is looked
    // up again after each wake-up, as a wake-up alone does not prove that the path was released.
    base::MutexLock held(lock_);
    while (hung_.contains(path)) held.wait(changed_);
  }

  // Mutable, like the other waiting and counting members, because the file system's reading
  // methods are const.
  mutable base::Mutex lock_;
  mutable std::condition_variable changed_;
  std::set<ItemPath> hung_ TARVIK_GUARDED_BY(lock_);
  // Atomic because listings run on other threads and the count is raised without holding the lock.
  mutable std::atomic<int> listings_ = 0;
};

// Each test fills the tree, sets the installed apps and the system's answer, and then calls
// search(). The Leftovers object is built anew for every search, so changes to apps or known
// between two searches take effect.
class LeftoverSearchTest : public testing::Test {
 protected:
  std::shared_ptr<HungMemoryFileSystem> fs = std::make_shared<HungMemoryFileSystem>();
  Roots roots = Roots::fixture(ItemPath("/"));
  std::vector<AppIdentity> apps;
  // The answer given for any identifier when the search asks whether the system knows it.
  bool known = false;

  void TearDown() override {
    // Releasing has to come first, as hung reads would otherwise never end and the loop would not
    // either. Waiting for them matters because the count of reads alive is shared by the whole
    // process, and leftover ones would use up the next test's limit.
    fs->release();
    while (TimedRead::alive() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  std::string user(const std::string& below) const {
    return roots.library().appending(below).string();
  }
  std::string local(const std::string& below) const {
    return roots.localLibrary.appending(below).string();
  }
  // The file system is shared, not copied, so late reads and the fixture see the same tree. The
  // value of known is copied at the moment of the call.
  Leftovers leftovers() const {
    return Leftovers{
        .fs = fs,
        .roots = roots,
        .installed = std::make_shared<const InstalledApps>(apps, std::set<std::string>{}),
        .now = kSearchNow,
        .knownToSystem = [known = known](std::string_view) { return known; },
        .uid = MemoryFileSystem::user()};
  }
  // Runs without cancelling. The default limit is ample for an in-memory tree; tests with hung
  // paths pass a short one to stay quick.
  Leftovers::Report search(double limit = 5) const {
    return leftovers().search([] { return false; }, limit);
  }
  // The paths stay in the order of the report, so comparisons with a list check the order as well.
  std::vector<std::string> paths(const Leftovers::Report& report) const {
    std::vector<std::string> texts;
    for (const Match& match : report.matches) texts.push_back(match.path.string());
    return texts;
  }
};

TEST_F(LeftoverSearchTest, APreferencesFileOfAGoneAppIsALikelyLeftover) {
  const ItemPath path = fs->tree.file(user("Preferences/com.example.Gone.plist"), "x", 8);
  const auto report = search();
  ASSERT_EQ(report.matches.size(), 1u);
  const Match& match = report.matches[0];
  EXPECT_EQ(match.path, path);
  EXPECT_EQ(match.kind, Kind::preferences);
  EXPECT_EQ(match.tier, Tier::likely);
  EXPECT_EQ(match.rule, Rule::r15);
  // The identifier is the file's name without its .plist ending.
  EXPECT_EQ(match.reason, Reason::leftover("com.example.Gone"));
  EXPECT_EQ(match.node, *fs->tree.node(path));
  EXPECT_EQ(match.size, fs->tree.size(path));
  EXPECT_FALSE(match.needsRoot);
  EXPECT_TRUE(report.unread.empty());
}

TEST_F(LeftoverSearchTest, ItemsAWeekOldOrYoungerDoNotCount) {
  // Exactly seven days is still too young; the eight days used in the other tests are the first
  // whole number that counts.
  fs->tree.file(user("Preferences/com.example.Gone.plist"), "x", 7);
  fs->tree.file(user("Preferences/com.example.New.plist"), "x", 1);
  EXPECT_TRUE(search().matches.empty());
}

TEST_F(LeftoverSearchTest, AnythingThatAccountsForTheIdentifierKeepsItOut) {
  fs->tree.file(user("Preferences/com.example.Gone.plist"), "x", 8);
  // Identifiers are compared without regard to case.
  apps = {appAt("/Applications/Gone.app", "COM.example.gone")};
  EXPECT_TRUE(search().matches.empty());
  // An installed app whose identifier is the beginning of the file's, up to a dot, accounts for it
  // too.
  apps = {appAt("/Applications/Maker.app", "com.example")};
  EXPECT_TRUE(search().matches.empty());
  // With no apps left, the system's answer alone must keep the file out.
  apps = {};
  known = true;
  EXPECT_TRUE(search().matches.empty());
}

TEST_F(LeftoverSearchTest, HiddenSystemAndUnidentifiedNamesAreNotLeftovers) {
  // Each name is old enough to count, so the name alone keeps it out: a leading dot, system
  // identifiers, also behind "group.", and a name with no identifier in it. The name
  // com.applesauce.tool is kept out as well, though its second part is not "apple".
  for (const char* name : {".GlobalPreferences.plist", "com.apple.finder.plist",
                           "org.cups.printers.plist", "MyApp Settings", "com.applesauce.tool.plist",
                           "group.com.apple.notes.plist", "com.openssh.ssh-agent.plist"}) {
    fs->tree.file(user("Preferences/") + name, "x", 8);
  }
  EXPECT_EQ(paths(search()), std::vector<std::string>{});
}

TEST_F(LeftoverSearchTest, GroupContainersStandForTheirWholeName) {
  fs->tree.file(user("Group Containers/ABCDE12345.group.com.example.gone/data"), "x", 20);
  fs->tree.folder(user("Group Containers/ABCDE12345.group.com.example.gone"), 20);
  // Without "group." after the first part, the container is not reported.
  fs->tree.folder(user("Group Containers/ABCDE12345.com.example.other"), 20);
  const auto report = search();
  ASSERT_EQ(report.matches.size(), 1u);
  EXPECT_EQ(report.matches[0].kind, Kind::groupContainer);
  EXPECT_EQ(report.matches[0].reason, Reason::leftover("ABCDE12345.group.com.example.gone"));
  EXPECT_EQ(report.matches[0].size, fs->tree.size(report.matches[0].path));
  // Unlike the preferences file above, a group container is still reported when the system claims
  // to know the identifier.
  known = true;
  EXPECT_EQ(search().matches.size(), 1u);
}

TEST_F(LeftoverSearchTest, ALaunchAgentWhoseProgramIsGoneStandsForItsLabel) {
  const std::string agent = user("LaunchAgents/com.example.gone.agent.plist");
  const std::string program = "/Applications/Gone.app/Contents/MacOS/agent";
  // The label differs from the file's name on purpose, to show that the reason takes the label.
  fs->tree.plistFile(agent, {{"Label", "com.example.gone.job"}, {"Program", program}}, 9);
  auto report = search();
  ASSERT_EQ(report.matches.size(), 1u);
  EXPECT_EQ(report.matches[0].kind, Kind::launchAgent);
  EXPECT_EQ(report.matches[0].reason, Reason::leftover("com.example.gone.job"));

  // Once the program exists, the same agent is no longer a leftover, although no installed app
  // accounts for it.
  fs->tree.file(program, "binary", 9);
  EXPECT_TRUE(search().matches.empty());
}

TEST_F(LeftoverSearchTest, ALaunchAgentOfAnInstalledAppIsNotALeftover) {
  const std::string agent = user("LaunchAgents/com.example.gone.agent.plist");
  // With no Program key, the first argument names the program. That file does not exist in the
  // tree, so what keeps the agent out is that its path lies inside an installed app.
  fs->tree.plistFile(
      agent,
      {{"ProgramArguments", base::PlistArray{"/Applications/Kept.app/Contents/MacOS/agent"}}}, 9);
  apps = {appAt("/Applications/Kept.app", "com.kept.app")};
  EXPECT_TRUE(search().matches.empty());
  // Now the program lies outside any installed app and is missing, but the agent names an
  // installed app as its associate, and that is enough.
  fs->tree.plistFile(agent,
                     {{"AssociatedBundleIdentifiers", base::PlistArray{"com.kept.app"}},
                      {"Program", "/Applications/Gone.app/agent"}},
                     9);
  EXPECT_TRUE(search().matches.empty());
  // An agent that cannot be read as a property list is not reported, while the readable one
  // appears as soon as no app accounts for it.
  fs->tree.file(user("LaunchAgents/com.example.broken.plist"), "not a plist", 9);
  apps = {};
  EXPECT_EQ(paths(search()), std::vector<std::string>{agent});
}

TEST_F(LeftoverSearchTest, OldInstallersInDownloadsAndOnTheDesktop) {
  const std::string downloads = roots.home.appending("Downloads").string();
  const std::string desktop = roots.home.appending("Desktop").string();
  fs->tree.file(downloads + "/Gone-2.1.dmg", "x", 20);
  fs->tree.file(downloads + "/Gone-2.1.zip", "x", 20);
  fs->tree.file(downloads + "/Fresh-1.0.dmg", "x", 2);
  fs->tree.file(downloads + "/notes.txt", "x", 20);
  fs->tree.file(desktop + "/Other.PKG", "x", 20);
  auto report = search();
  // The disk image and the package count by their ending, whatever its case. The archive does not
  // count on its own, since nothing ties it to an app yet, and the fresh image is too young.
  EXPECT_EQ(paths(report),
            (std::vector<std::string>{downloads + "/Gone-2.1.dmg", desktop + "/Other.PKG"}));
  EXPECT_EQ(report.matches[0].kind, Kind::installer);
  EXPECT_EQ(report.matches[0].rule, Rule::r17);
  EXPECT_EQ(report.matches[0].tier, Tier::likely);
  EXPECT_EQ(report.matches[0].reason, Reason::installerUnknown());

  // Two apps share one path, and the one signed by Apple comes first. It is passed over, so the
  // reason must name the second app, by its display name and not by its file name.
  AppIdentity apple = appAt("/Applications/Gone.app", "com.example.apple");
  apple.signature.isApple = true;
  AppIdentity gone = appAt("/Applications/Gone.app", "com.example.gone");
  gone.displayName = "Gone Deluxe";
  apps = {apple, gone};
  report = search();
  // An installed app of that name makes the .zip count as its installer too.
  EXPECT_EQ(paths(report),
            (std::vector<std::string>{downloads + "/Gone-2.1.dmg", downloads + "/Gone-2.1.zip",
                                      desktop + "/Other.PKG"}));
  EXPECT_EQ(report.matches[0].reason, Reason::installerOfInstalled("Gone Deluxe"));
  EXPECT_EQ(report.matches[1].reason, Reason::installerOfInstalled("Gone Deluxe"));
}

TEST_F(LeftoverSearchTest, ALibraryOnANetworkVolumeIsLeftUnread) {
  fs->tree.file(user("Preferences/com.example.Gone.plist"), "x", 8);
  fs->tree.file(local("Preferences/com.example.Local.plist"), "x", 8);
  fs->tree.markNetwork(roots.library());
  const auto report = search();
  EXPECT_EQ(paths(report), std::vector<std::string>{local("Preferences/com.example.Local.plist")});
  // The Library is listed once as a whole, not folder by folder, and the search goes on with the
  // local one.
  EXPECT_EQ(report.unread, std::vector<ItemPath>{roots.library()});
  EXPECT_FALSE(leftovers().automatic());
}

TEST_F(LeftoverSearchTest, ItemsOfAnotherOwnerNeedRootAndLinksCountOneByte) {
  fs->tree.file(local("Caches/com.example.Root"), "x", 8, MemoryFileSystem::user() + 1);
  fs->tree.link(user("Caches/com.example.Link"), "/nowhere", 8);
  const auto report = search();
  ASSERT_EQ(report.matches.size(), 2u);
  // The user's Library is searched before the local one, so the link comes first although it was
  // made second. Its size is that of the link, not of its missing target.
  EXPECT_EQ(report.matches[0].size, 1);
  EXPECT_FALSE(report.matches[0].needsRoot);
  EXPECT_TRUE(report.matches[1].needsRoot);
}

TEST_F(LeftoverSearchTest, AHungListingLeavesItsFolderUnreadAndTheSearchGoesOn) {
  fs->tree.file(user("Caches/com.example.Cached"), "x", 8);
  fs->tree.file(user("Logs/com.example.Gone.log"), "x", 8);
  // Just this listing hangs; the folder is given up after the limit and reported as unread, and
  // Logs is still searched.
  fs->hang(ItemPath(user("Caches")));
  const auto report = search(0.5);
  EXPECT_EQ(report.unread, std::vector<ItemPath>{ItemPath(user("Caches"))});
  EXPECT_EQ(paths(report), std::vector<std::string>{user("Logs/com.example.Gone.log")});
}

TEST_F(LeftoverSearchTest, AFolderWhoseSizeHangsWeighsNothing) {
  fs->tree.file(user("Caches/com.example.Big/data"), "xxxx", 8);
  fs->tree.folder(user("Caches/com.example.Big"), 8);
  // The listing of Caches works, so the item is found; it is the weighing that hangs. The match is
  // kept with size 0 instead of being dropped.
  fs->hang(ItemPath(user("Caches/com.example.Big")));
  const auto report = search(0.5);
  ASSERT_EQ(report.matches.size(), 1u);
  EXPECT_EQ(report.matches[0].size, 0);
}

TEST_F(LeftoverSearchTest, AtMostSixteenLateReadsAreAlive) {
  for (const ItemPath& library : roots.libraries()) {
    for (const Leftovers::Place& place : Leftovers::places())
      fs->hang(library.appending(place.folder));
  }
  const auto report = search(0.01);
  // All 24 hung folders are reported, though only 16 were ever listed: the other 8 are marked
  // unread without starting a read, because the limit was already reached.
  EXPECT_EQ(report.unread.size(), 24u);
  // Sixteen Library folders were asked for, then Downloads and the Desktop.
  EXPECT_EQ(fs->listings(), TimedRead::kLimit + 2);
  EXPECT_EQ(TimedRead::alive(), TimedRead::kLimit);
  // Late reads give their places back once they end, so after the wait a new search can read all
  // the folders again.
  fs->release();
  while (TimedRead::alive() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(search(5).unread.empty());
}

TEST_F(LeftoverSearchTest, CancellingKeepsOnlyTheUnreadFolders) {
  fs->tree.file(user("Preferences/com.example.Gone.plist"), "x", 8);
  fs->tree.file(roots.home.appending("Downloads/Gone-2.1.dmg").string(), "x", 20);
  // Both files are old enough to be found otherwise, so the empty result comes from cancelling.
  EXPECT_TRUE(leftovers().search([] { return true; }, 5).matches.empty());
  fs->tree.markNetwork(roots.library());
  int asked = 0;
  // The first three questions get "go on" and the fourth stops the search. By then the network
  // Library has been noted, and it stays in the report while the matches are dropped.
  const auto report = leftovers().search([&] { return ++asked > 3; }, 5);
  EXPECT_TRUE(report.matches.empty());
  EXPECT_EQ(report.unread, std::vector<ItemPath>{roots.library()});
  EXPECT_TRUE(leftovers().find([] { return true; }).empty());
}

}  // namespace
}  // namespace rimvale
