// The live sources on a demo Mac laid out in a temporary folder: what they read and watch of
// that Mac, when it is gone, and a program without resources.

#include "Tarvik/live/live_sources.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TarvikCore/tests/rule_pack_maker.h"
#include "base/base64.h"
#include "base/mutex.h"
#include "demo/demo_inventory.h"
#include "demo/demo_mac.h"
#include "platform/device_failures.h"
#include "platform/tests/loopback_http_server.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// Sorted so that two lists compare equal whatever order they were read in. Duplicates are kept, so
// an item listed twice still shows up as a difference.
std::vector<std::string> pathsOf(const std::vector<StartupItem>& items) {
  std::vector<std::string> paths;
  for (const StartupItem& item : items) paths.push_back(item.path.string());
  std::ranges::sort(paths);
  return paths;
}

// GoogleTest builds a new fixture for each test, so each has its own temporary folder with a fresh
// demo Mac. Tests make their sources themselves from setup(), after changing it where they need
// to.
class LiveSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // layOutDemoMac answers a value when it fails. A fatal failure in SetUp keeps GoogleTest from
    // running the test body, so no test goes on with a half laid out Mac.
    ASSERT_EQ(demo::layOutDemoMac(mac(), demo::Layout::fresh), std::nullopt);
  }

  std::string mac() const { return temporary.at("mac"); }

  // Passing std::nullopt stands for a program without resources. With info left empty no rule feed
  // is configured; the rule check tests fill it in on their own copy.
  LiveSourcesSetup setup(std::optional<std::string> resources = TARVIK_RESOURCES_FOLDER) const {
    return {.mac = {.kind = platform::MacChoice::Kind::demo,
                    .folder = mac(),
                    .user = std::string(platform::kDemoUser)},
            .dataFolder = temporary.at("data"),
            .bundleId = "com.example.tarvik",
            .resources = std::move(resources),
            .info = std::nullopt,
            .shortVersion = std::nullopt};
  }

  platform::testing::TemporaryFolder temporary;
};

// The paths expected here are as that Mac sees them, without the temporary folder in front.
// Whoever touches the real file must therefore put mac() before them, as the loop below does.
TEST_F(LiveSourcesTest, TheStartupWatchFollowsTheThreeLaunchFoldersOfThatMac) {
  const auto sources = makeLiveSources(setup());
  ASSERT_TRUE(sources);
  EXPECT_EQ(launchFolders(sources->roots),
            (std::vector<ItemPath>{ItemPath("/Users/fixture/Library/LaunchAgents"),
                                   ItemPath("/Library/LaunchAgents"),
                                   ItemPath("/Library/LaunchDaemons")}));

  // Declared before the watch because the callback refers to it: locals are destroyed in reverse
  // order, so the watch goes first.
  struct Batches {
    base::Mutex lock;
    std::condition_variable woken;
    int heard TARVIK_GUARDED_BY(lock) = 0;
  } batches;
  const auto watch = sources->watchStartup([&] {
    const base::MutexLock guard(batches.lock);
    ++batches.heard;
    batches.woken.notify_all();
  });
  ASSERT_TRUE(watch);
  for (const ItemPath& folder : launchFolders(sources->roots)) {
    // The count is taken before the file is written, so a batch that comes in between the write
    // and the wait is still seen as new. The lock is let go for the write so that the callback can
    // take it.
    base::MutexLock held(batches.lock);
    const int before = batches.heard;
    held.unlock();
    std::ofstream(mac() + folder.appending("com.example.new.plist").string()) << "<plist/>";
    held.lock();
    // One deadline is shared by all waits for this folder, so wakes without a new batch do not
    // extend the ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (batches.heard <= before && held.waitUntil(batches.woken, deadline)) {
    }
    // Greater rather than exactly one more, since creating and filling one file may be told in
    // more than one batch.
    EXPECT_GT(batches.heard, before) << folder;
  }
  watch->stop();
}

TEST_F(LiveSourcesTest, ItemsAreTheDemoMacsStartupItems) {
  const auto sources = makeLiveSources(setup());
  ASSERT_TRUE(sources);
  const auto disk = rimvale::DiskFileSystem::mountedMac(mac());
  // The expected list comes from the demo inventory reading the folder itself, not from the
  // sources under test.
  const std::vector<std::string> expected =
      pathsOf(demo::demoMacInventory(ItemPath(mac()), disk).items());
  // Without this, two empty lists would compare equal and the test would prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(pathsOf(sources->items().items), expected);
  EXPECT_EQ(sources->roots, demo::demoMacRoots());
}

// Failures of a disk met outside a look (by a scan on its threads, or before the look) tell
// that look nothing; a missing or forbidden entry is no failure of the disk either.
TEST_F(LiveSourcesTest, FailuresMetOutsideALookTellItNothing) {
  const auto sources = makeLiveSources(setup());
  ASSERT_TRUE(sources && sources->watchReads);
  // The same failures are met three times: before the look, on another thread during it, and at
  // last on the look's own thread. Only the last makes diskFailed() true, which shows that the
  // earlier answers were not false merely because the failures were too few.
  const auto metElsewhere = [] {
    for (const char* name : {"a", "b", "c"}) platform::noteFailure(EIO, -1, name);
    platform::noteListingFailure(EIO, -1);
  };
  metElsewhere();
  const std::unique_ptr<ReadWatch> look = sources->watchReads();
  std::thread scan(metElsewhere);
  // Joined before the checks, so the other thread's failures have been noted by the time the look
  // is asked.
  scan.join();
  EXPECT_FALSE(sources->items().items.empty());
  EXPECT_FALSE(look->diskFailed());
  for (const int forbidden : {ENOENT, EACCES}) platform::noteFailure(forbidden, -1, "x");
  EXPECT_FALSE(look->diskFailed());
  metElsewhere();
  EXPECT_TRUE(look->diskFailed()) << "the look's own thread met them";
}

// A file of the Mac that answers EIO at every read, as a file on a bad spot of a disk does:
// the process's own memory (read from address 0, where nothing is mapped) bound over it, until
// the end of the test. Needs root.
class AlwaysFailing {
 public:
  // The file must already exist, as a bind mount needs a target. A refused mount does not throw;
  // the caller has to ask bound() and skip the test.
  explicit AlwaysFailing(const std::string& file, const std::string& memory = "/proc/self/mem")
      : file_(file),
        bound_(::mount(memory.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0) {}
  // Undoes only a mount made here. MNT_DETACH takes it off the tree even while the file is still
  // open somewhere, and as a local of the test this goes before the fixture removes its folder.
  ~AlwaysFailing() {
    if (bound_) ::umount2(file_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same path a second time.
  AlwaysFailing(const AlwaysFailing&) = delete;
  AlwaysFailing& operator=(const AlwaysFailing&) = delete;
  bool bound() const { return bound_; }

 private:
  std::string file_;
  bool bound_;
};

TEST_F(LiveSourcesTest, ALaunchAgentThatAlwaysFailsIsAnUnreadableItemAndTheRestIsRead) {
  const auto sources = makeLiveSources(setup());
  ASSERT_TRUE(sources && sources->watchReads);
  // Read before the mount, as the state to compare with. It must outlive the loop below, because
  // agent points into it.
  const std::vector<StartupItem> good = sources->items().items;
  const auto agent = std::ranges::find_if(good, [](const StartupItem& item) {
    return item.path.string().starts_with("/Users/fixture/Library/LaunchAgents/") &&
           !item.unreadable;
  });
  ASSERT_NE(agent, good.end());
  const AlwaysFailing failing(mac() + agent->path.string());
  if (!failing.bound()) GTEST_SKIP() << "needs root for a bind mount";
  // The second look meets the same bad file again, so an answer that differs once the failure is
  // known would show.
  for (int look = 0; look < 2; ++look) {
    const std::unique_ptr<ReadWatch> reads = sources->watchReads();
    const std::vector<StartupItem> items = sources->items().items;
    EXPECT_FALSE(reads->diskFailed()) << "one bad file is no failed disk";
    EXPECT_EQ(pathsOf(items), pathsOf(good));
    // Only the chosen agent may change: an item is expected to be unreadable if it is that agent
    // or was unreadable before the mount.
    for (const StartupItem& item : items)
      EXPECT_EQ(item.unreadable,
                item.path == agent->path || std::ranges::any_of(good,
                                                                [&](const StartupItem& before) {
                                                                  return before.path == item.path &&
                                                                         before.unreadable;
                                                                }))
          << item.path.string();
  }
}

TEST_F(LiveSourcesTest, FilesAScanCouldNotReadLeaveTheNextLookAlone) {
  const auto sources = makeLiveSources(setup());
  ASSERT_TRUE(sources && sources->watchReads && sources->scanFile);
  const std::string downloads = mac() + "/Users/fixture/Downloads/";
  // Held by pointer because AlwaysFailing cannot be copied or moved. Keeping them here leaves the
  // mounts in place while the look at the end runs.
  std::vector<std::unique_ptr<AlwaysFailing>> failing;
  for (const std::string& memory :
       {std::string("/proc/self/mem"), "/proc/self/task/" + std::to_string(::gettid()) + "/mem"}) {
    // The number is the count of mounts so far: bad0.dylib in the first round, bad1.dylib in the
    // second.
    const std::string name = "bad" + std::to_string(failing.size()) + ".dylib";
    std::ofstream(downloads + name) << "code";
    failing.push_back(std::make_unique<AlwaysFailing>(downloads + name, memory));
    if (!failing.back()->bound()) GTEST_SKIP() << "needs root for a bind mount";
    const ScanReport report = sources->scanFile(ItemPath("/Users/fixture/Downloads/" + name));
    EXPECT_EQ(report.unreadable, 1) << name;
  }
  // Begun after both scans, so their failures lie before this look although the files would still
  // fail if read.
  const std::unique_ptr<ReadWatch> look = sources->watchReads();
  EXPECT_FALSE(sources->items().items.empty());
  EXPECT_FALSE(look->diskFailed());
}

TEST_F(LiveSourcesTest, TheMacIsGoneOnlyOnceItsFolderIsRemoved) {
  const auto sources = makeLiveSources(setup());
  ASSERT_TRUE(sources && sources->macGone);
  EXPECT_FALSE(sources->macGone());
  const std::string moved = temporary.at("moved");
  // A rename keeps the same folder under another name. Nothing is left at the path the sources
  // were given, yet the items must still be read.
  std::filesystem::rename(mac(), moved);
  EXPECT_FALSE(sources->macGone()) << "a moved folder is still read where it went";
  EXPECT_FALSE(sources->items().items.empty());
  std::filesystem::remove_all(moved);
  EXPECT_TRUE(sources->macGone());
}

// The reader of what runs now is made by the first look that asks, whichever thread it runs on.
TEST_F(LiveSourcesTest, LooksOnSeveralThreadsAtOnceReadTheSameLiveUse) {
  const auto sources = makeLiveSources(setup());
  ASSERT_TRUE(sources && sources->liveUse);
  // Sized before the threads start, so the references into it stay valid, and each thread writes
  // its own element without a lock.
  std::vector<LiveUse> read(4);
  std::vector<std::thread> looks;
  // Capturing the reference use by reference binds to the vector's element, not to the loop
  // variable, so it is still good after this round of the loop ends.
  for (LiveUse& use : read) looks.emplace_back([&] { use = sources->liveUse(false); });
  for (std::thread& look : looks) look.join();
  for (const LiveUse& use : read) EXPECT_EQ(use, read.front());
  EXPECT_TRUE(read.front().keys.empty()) << "keys are read only when asked for";
}

TEST_F(LiveSourcesTest, TheBuiltInPackIsInUseAndScansFindThePlantedFiles) {
  const auto sources = makeLiveSources(setup());
  ASSERT_TRUE(sources);
  ASSERT_TRUE(sources->rules());
  const std::vector<demo::ExpectedFinding> planted = demo::demoMacExpectedFindings();
  ASSERT_FALSE(planted.empty());
  const ScanReport report = sources->scanFile(planted.front().path);
  EXPECT_FALSE(report.noRules);
  EXPECT_EQ(report.findings.size(), 1u);
}

// The report has to say noRules with nothing checked, so that missing rules cannot pass for a scan
// that found nothing.
TEST_F(LiveSourcesTest, WithoutResourcesThereAreNoRulesAndScansSayNoRules) {
  const auto sources = makeLiveSources(setup(std::nullopt));
  ASSERT_TRUE(sources);
  EXPECT_FALSE(sources->rules());
  const ScanReport report = sources->scanFile(ItemPath("/Users/fixture/x"));
  EXPECT_TRUE(report.noRules);
  EXPECT_EQ(report.checked, 0);
  EXPECT_FALSE(pathsOf(sources->items().items).empty()) << "items are read without rule hits";
}

TEST_F(LiveSourcesTest, AFolderThatIsNoMacGivesNoSources) {
  LiveSourcesSetup missing = setup();
  missing.mac.folder = temporary.at("nothing-here");
  EXPECT_FALSE(makeLiveSources(missing));
}

// The rule check against a feed served on 127.0.0.1, configured as the Info.plist names it.
class LiveRuleCheckTest : public LiveSourcesTest {
 protected:
  using Kind = RulePack::Refusal::Kind;

  // Makes new sources on the same data folder at each call. The configured key is that of keys, so
  // a pack signed by other keys fails on its signature.
  RuleCheck check(const std::string& address) {
    LiveSourcesSetup configured = setup();
    configured.info = base::PlistDictionary{
        {"TarvikRulesURL", address},
        {"TarvikRulesKey",
         base::base64(base::Bytes(keys.publicKey.raw.begin(), keys.publicKey.raw.end()))}};
    const auto sources = makeLiveSources(configured);
    EXPECT_TRUE(sources);
    return sources->fetchRules();
  }
  // The answers are set before the check, which fetches from them. A later call serves its pack at
  // the same two addresses.
  RuleCheck serveAndCheck(const testing::MadePack& pack) {
    server.answer("/v1/manifest.json", {.status = 200, .body = base::rawText(pack.manifest)});
    server.answer("/v1/rules.yar", {.status = 200, .body = base::rawText(pack.rules)});
    return check(server.url("/v1/manifest.json"));
  }
  std::int64_t builtinVersion() { return makeLiveSources(setup())->rules().value().version; }

  static RuleCheck refused(Kind kind) { return {RuleCheck::Refused{{kind}}}; }

  const std::string kRules = "rule fresh { meta: tarvik_source = \"tarvik\" condition: true }";
  testing::TestKeys keys;
  platform::testing::LoopbackHttpServer server;
};

TEST_F(LiveRuleCheckTest, WithoutAFeedTheCheckIsNotSetUp) {
  const auto sources = makeLiveSources(setup());
  EXPECT_EQ(sources->fetchRules(), RuleCheck{RuleCheck::NotSetUp{}});
}

TEST_F(LiveRuleCheckTest, AnUnreachableFeedIsOffline) {
  std::string address;
  {
    // The server is closed at the end of this block, which leaves an address on this computer
    // where nothing listens any more.
    platform::testing::LoopbackHttpServer gone;
    address = gone.url("/v1/manifest.json");
  }
  EXPECT_EQ(check(address), RuleCheck{RuleCheck::Offline{}});
}

TEST_F(LiveRuleCheckTest, RefusalsOfTheFeedAndOfTheInstallComeBackAsTheyAre) {
  const testing::TestKeys stranger;
  // Each pack is wrong in one respect only. If the built-in version were 7, the stranger's pack
  // would be 8 and fail on its signature, the next would be 7 and not newer, and the last 8 but
  // asking for application 0.2.0.
  EXPECT_EQ(serveAndCheck(testing::makePack(stranger, builtinVersion() + 1, kRules)),
            refused(Kind::signature));
  EXPECT_EQ(serveAndCheck(testing::makePack(keys, builtinVersion(), kRules)),
            refused(Kind::notNewer));
  // Without a short version the application counts as 0.1.0.
  EXPECT_EQ(serveAndCheck(testing::makePack(keys, builtinVersion() + 1, kRules, "0.2.0")),
            refused(Kind::needsNewerApp));
}

TEST_F(LiveRuleCheckTest, ANewerValidPackIsInstalledAndInUse) {
  // The pack asks for 0.1.0, exactly what the application counts as without a short version, so an
  // equal version is enough.
  const testing::MadePack pack = testing::makePack(keys, builtinVersion() + 1, kRules, "0.1.0");
  EXPECT_EQ(serveAndCheck(pack), RuleCheck{RuleCheck::New{pack.pack}});
  // Sources made anew on the same data folder, without another fetch, must use the pack: it was
  // stored there and not just held by the sources that fetched it.
  LiveSourcesSetup configured = setup();
  configured.info = base::PlistDictionary{
      {"TarvikRulesURL", server.url("/v1/manifest.json")},
      {"TarvikRulesKey",
       base::base64(base::Bytes(keys.publicKey.raw.begin(), keys.publicKey.raw.end()))}};
  EXPECT_EQ(makeLiveSources(configured)->rules(), pack.pack);
}

}  // namespace
}  // namespace tarvik
