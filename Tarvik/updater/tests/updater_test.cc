// The updater over the project's own framework on a manual loop with recording ports: when it
// is set up at all, what it publishes and when, the schedule of checks, and what the user is
// told and given.

#include "Tarvik/updater/updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Tarvik/model/manual_loop.h"
#include "Tarvik/updater/feed_updates.h"
#include "Tarvik/updater/host_update_downloads.h"
#include "Tarvik/updater/tests/update_fakes.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using testing::feedListing;

const std::string kFeed = "https://updates.invalid/feed.xml";
const std::string kArchiveURL = "https://updates.invalid/Tarvik-2.3.tar.gz";

// Nothing leaves a key out of the dictionary altogether, which is a different case from a key with
// an empty value.
crandle::OwnerConfig configOf(std::optional<std::string> feed, std::optional<std::string> key) {
  base::PlistDictionary info{{"CFBundleVersion", "220"}};
  if (feed) info.insert_or_assign("KRUpdateFeedURL", *feed);
  if (key) info.insert_or_assign("KRUpdatePublicKey", *key);
  return crandle::OwnerConfig(info);
}

// The loop and the workers are stepped separately, so a test can stop between the start of a
// check, its fetch and the arrival of its answer. Nothing is fetched until the held work is run.
class UpdaterTest : public ::testing::Test {
 protected:
  // The running build is "220", shown as "2.2". A feed that lists "230" is therefore newer and one
  // that lists "220" is not.
  std::unique_ptr<Updater> make(const crandle::OwnerConfig& config) {
    return std::make_unique<Updater>(
        config, loop,
        [this](const screens::UpdateSetup& setup, UpdateFramework::Delegate& delegate) {
          ++frameworks;
          return std::make_unique<FeedUpdates>(FeedUpdatesSetup{.setup = setup,
                                                                .runningVersion = "220",
                                                                .runningDisplayVersion = "2.2",
                                                                .loop = &loop,
                                                                .workers = &workers,
                                                                .fetch = fetch,
                                                                .downloads = downloads,
                                                                .prompts = prompts},
                                               delegate);
        });
  }
  std::unique_ptr<Updater> makeSetUp() { return make(configOf(kFeed, key.publicText())); }
  // Lets the loop and the held work run until both are idle.
  void settle() {
    // The loop goes first because a check reaches the workers from a loop turn. Their answers come
    // back on the loop and may queue more work, so the two alternate until a turn leaves nothing
    // held.
    loop.runUntilIdle();
    while (!workers.held.empty()) {
      workers.runAll();
      loop.runUntilIdle();
    }
  }
  // Lists build "230" with the archive's true length and serves both addresses. The signature is
  // used as given, so it may be a wrong one.
  void listRelease(const std::string& archive, const std::string& signature) {
    fetch->bodies[kFeed] = feedListing("230", "2.3", kArchiveURL, archive.size(), signature);
    fetch->bodies[kArchiveURL] = archive;
  }
  // Folders count as well as files, so an empty or exact result also shows that no scratch folder
  // stayed behind.
  std::vector<std::string> kept() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  ManualLoop loop;
  testing::HeldWorkers workers;
  testing::SigningKey key;
  platform::testing::TemporaryFolder folder;
  std::shared_ptr<testing::FakeFetch> fetch = std::make_shared<testing::FakeFetch>();
  std::shared_ptr<HostUpdateDownloads> downloads =
      std::make_shared<HostUpdateDownloads>(folder.path());
  std::shared_ptr<testing::RecordingPrompts> prompts =
      std::make_shared<testing::RecordingPrompts>();
  // How many times an updater asked for a framework; it stays 0 when the set-up is incomplete.
  int frameworks = 0;
};

TEST_F(UpdaterTest, WithoutAWholeSetUpThereIsNoFrameworkAndNothingHappens) {
  const std::string whole = key.publicText();
  // Valid base64, but of 31 bytes where an Ed25519 public key has 32, so the length alone makes it
  // unusable.
  const std::string short31 = base::base64(base::Bytes(31, 1));
  // Each row spoils one half and keeps the other whole: no key, no feed, a feed that is or
  // contains the placeholder word, an empty feed, and a key that is too short.
  const struct {
    std::optional<std::string> feed, key;
  } cases[] = {{kFeed, std::nullopt},
               {std::nullopt, whole},
               {"PLACEHOLDER", whole},
               {"https://x/PLACEHOLDER/feed", whole},
               {"", whole},
               {kFeed, short31}};
  // `key` here is the row's text and hides the fixture's signing key, which is why `whole` was
  // taken before the loop.
  for (const auto& [feed, key] : cases) {
    const auto updater = make(configOf(feed, key));
    updater->check();
    settle();
    loop.advance(FeedUpdates::kCheckSeconds * 2);
    EXPECT_FALSE(updater->configured());
    EXPECT_FALSE(*updater->canCheck);
    EXPECT_FALSE(*updater->newerVersion);
  }
  EXPECT_EQ(frameworks, 0);
  EXPECT_TRUE(fetch->asked.empty());
  EXPECT_TRUE(prompts->told.empty());
}

TEST_F(UpdaterTest, CanCheckArrivesOnALaterTurnAndIsFalseWhileACheckRuns) {
  fetch->bodies[kFeed] = testing::emptyFeed();
  const auto updater = makeSetUp();
  EXPECT_TRUE(updater->configured());
  EXPECT_EQ(frameworks, 1);
  EXPECT_FALSE(*updater->canCheck);  // never inside the constructor
  loop.runUntilIdle();
  // The check at start runs on the workers now.
  ASSERT_EQ(workers.held.size(), 1u);
  EXPECT_FALSE(*updater->canCheck);
  updater->check();  // while one runs: nothing more
  // The request is ignored, not queued: still one piece of work here, and one fetch after
  // everything has settled.
  EXPECT_EQ(workers.held.size(), 1u);
  settle();
  EXPECT_TRUE(*updater->canCheck);
  EXPECT_EQ(fetch->asked.size(), 1u);
  EXPECT_EQ(fetch->asked.front().second, FeedUpdates::kFeedLimit);
  EXPECT_TRUE(prompts->told.empty());  // the check at start says nothing when nothing is newer
}

TEST_F(UpdaterTest, AFoundUpdateSetsTheVersionOnALaterTurnAndANoUpdateEmptiesIt) {
  listRelease("archive", key.sign("archive"));
  const auto updater = makeSetUp();
  settle();
  EXPECT_EQ(*updater->newerVersion, "2.3");
  ASSERT_EQ(prompts->offers.size(), 1u);
  EXPECT_EQ(prompts->offers[0].text, "Tarvik 2.3 is available.");
  EXPECT_EQ(prompts->offers[0].releasePage, "https://updates.invalid/notes");

  // Lists the running build itself, so the check succeeds with nothing newer, unlike a failed
  // check, which would leave "2.3" in place.
  fetch->bodies[kFeed] = feedListing("220", "2.2", kArchiveURL, 7, key.sign("archive"));
  updater->check();
  // The turns are taken one at a time: the loop hands the check to the workers, they fetch the
  // feed, and the result is then left waiting on the loop.
  loop.runUntilIdle();
  workers.runAll();
  EXPECT_EQ(*updater->newerVersion, "2.3");  // the answer waits for the loop
  settle();
  EXPECT_FALSE(*updater->newerVersion);
  EXPECT_EQ(prompts->told, std::vector<std::string>{"Tarvik 2.2 is the newest version."});
}

TEST_F(UpdaterTest, ChecksAgainEveryDayOnTheLoopsClock) {
  fetch->bodies[kFeed] = testing::emptyFeed();
  const auto updater = makeSetUp();
  settle();
  EXPECT_EQ(fetch->asked.size(), 1u);
  // One second short of the interval must not start a check and the next second must, which pins
  // the schedule to the exact second.
  loop.advance(FeedUpdates::kCheckSeconds - 1);
  settle();
  EXPECT_EQ(fetch->asked.size(), 1u);
  loop.advance(1);
  settle();
  EXPECT_EQ(fetch->asked.size(), 2u);
  loop.advance(FeedUpdates::kCheckSeconds);
  settle();
  EXPECT_EQ(fetch->asked.size(), 3u);
  // Scheduled checks stay as silent as the one at start; only a check the user asked for reports
  // that nothing is newer.
  EXPECT_TRUE(prompts->told.empty());
}

TEST_F(UpdaterTest, AFailedCheckTheUserAskedForSaysSoAndKeepsTheVersion) {
  listRelease("archive", key.sign("archive"));
  const auto updater = makeSetUp();
  settle();
  // Two ways to fail: a feed whose XML is cut off, and an address that FakeFetch no longer knows,
  // so that it returns nothing.
  for (const std::string& feed : {std::string("<rss><channel>"), std::string()}) {
    if (feed.empty()) {
      fetch->bodies.erase(kFeed);
    } else {
      fetch->bodies[kFeed] = feed;
    }
    updater->check();
    settle();
    // A failed check is not an answer, so the version found earlier must survive it.
    EXPECT_EQ(*updater->newerVersion, "2.3");
  }
  EXPECT_EQ(prompts->told, std::vector<std::string>(2, "Tarvik couldn't check for updates."));
}

TEST_F(UpdaterTest, AGoodDownloadIsKeptByteForByteWithoutExecuteBitsAndRevealed) {
  // The length is given because of the zero byte in the middle: 2 + 8 + 1 + 6 = 17. Without it the
  // string would end after 10 bytes.
  const std::string archive = std::string("\x1f\x8b binary \0 bytes", 17);
  listRelease(archive, key.sign(archive));
  // Takes the archive's own name beforehand, so the download has to move on to "Tarvik-2.3
  // 2.tar.gz" instead of replacing this file.
  std::ofstream(folder.at("Tarvik-2.3.tar.gz")) << "an older download";
  const auto updater = makeSetUp();
  settle();
  ASSERT_TRUE(prompts->download);
  prompts->download();
  settle();
  // The listed length, 17 here, is also the most the fetch may return.
  EXPECT_EQ(fetch->asked.back(), std::make_pair(kArchiveURL, archive.size()));
  const std::string path = folder.at("Tarvik-2.3 2.tar.gz");
  EXPECT_EQ(prompts->revealed, std::vector<std::string>{path});
  const testing::KeptFile file = testing::keptFile(path);
  EXPECT_EQ(file.bytes, archive);
  // `keptFile` keeps all the permission bits, so an exact match also rules out set-user-ID,
  // set-group-ID and sticky bits.
  EXPECT_EQ(file.mode, 0644u);
  EXPECT_EQ(kept().size(), 2u);  // no scratch folder is left
  EXPECT_TRUE(prompts->told.empty());
}

TEST_F(UpdaterTest, ADownloadThatDoesNotVerifyLeavesNothing) {
  const std::string archive = "the real archive";
  testing::SigningKey other;
  // In order: the right bytes under another key, the right key over other bytes, text that doesn't
  // decode, and text that decodes to 5 bytes where an Ed25519 signature has 64.
  const std::string cases[] = {other.sign(archive), key.sign("another archive"), "not base64!",
                               base::base64(base::bytesOf("short"))};
  for (const std::string& signature : cases) {
    listRelease(archive, signature);
    // Clears the callback of the previous round, whose updater is gone, so the assertion below
    // proves that this round made its own offer.
    prompts->download = nullptr;
    const auto updater = makeSetUp();
    settle();
    // The signature plays no part in the offer; it is checked only once the archive has been
    // downloaded.
    ASSERT_TRUE(prompts->download) << signature;
    prompts->download();
    settle();
    EXPECT_TRUE(kept().empty()) << signature;
    EXPECT_EQ(prompts->told.back(), "The download didn't check out, so Tarvik deleted it.");
  }
  EXPECT_TRUE(prompts->revealed.empty());
}

TEST_F(UpdaterTest, ADownloadLongerThanItsLengthIsRefused) {
  const std::string archive = "archive";
  // The feed lists 6 bytes for an archive of 7. The signature is good for the whole archive, so
  // only the length stands in the way.
  fetch->bodies[kFeed] =
      feedListing("230", "2.3", kArchiveURL, archive.size() - 1, key.sign(archive));
  fetch->bodies[kArchiveURL] = archive;
  const auto updater = makeSetUp();
  settle();
  prompts->download();
  settle();
  EXPECT_EQ(fetch->asked.back().second, archive.size() - 1);
  EXPECT_TRUE(kept().empty());
  // Going over the limit makes the fetch return nothing, so the user hears of a failed check and
  // not of a download that didn't check out.
  EXPECT_EQ(prompts->told.back(), "Tarvik couldn't check for updates.");
}

TEST_F(UpdaterTest, KeepsADownloadUnderAPlainName) {
  const auto named = [](std::string url) {
    return FeedUpdates::archiveName({.version = "230", .displayVersion = "2.3", .download = url});
  };
  EXPECT_EQ(named("https://x.invalid/a/Tarvik-2.3.tar.gz?x=1"), "Tarvik-2.3.tar.gz");
  // An encoded slash, a leading dot or an empty last segment each gives up the address's name for
  // one made from the display version, so a feed can't choose another folder or a hidden file.
  EXPECT_EQ(named("https://x.invalid/a/..%2F..%2Fbashrc"), "Tarvik-2.3");
  EXPECT_EQ(named("https://x.invalid/.profile"), "Tarvik-2.3");
  EXPECT_EQ(named("https://x.invalid/"), "Tarvik-2.3");
  // The number goes before the extension, and ".tar.gz" counts as one extension.
  EXPECT_EQ(HostUpdateDownloads::nameFor("Tarvik-2.3.tar.gz", 3), "Tarvik-2.3 3.tar.gz");
  EXPECT_EQ(HostUpdateDownloads::nameFor("Tarvik-2.3.zip", 2), "Tarvik-2.3 2.zip");
  // The ".3" belongs to the version and is not an extension, so the number goes at the very end.
  EXPECT_EQ(HostUpdateDownloads::nameFor("Tarvik-2.3", 2), "Tarvik-2.3 2");
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// Calls the choice of release directly, without an updater or a feed. Running "1.9" skips "2.0b1"
// and takes "1.9.1"; running "2.0b1" may take "2.0b2", but takes "2.0" when both are listed.
// Running "2.0.1b1" is offered nothing by "2.0", which is older than the final release it leads up
// to.
TEST(FeedUpdatesPickTest, PreReleasesGoOnlyToPreReleaseUsersAndFinalsBeatTheirPreReleases) {
  struct Case {
    std::string running;
    std::vector<std::string> feed;
    std::optional<std::string> offered;
  };
  for (const Case& c :
       {Case{"2.0", {"2.0b1"}, std::nullopt}, Case{"1.9", {"2.0b1", "1.9.1"}, "1.9.1"},
        Case{"2.0b1", {"2.0"}, "2.0"}, Case{"2.0b1", {"2.0b2", "2.0"}, "2.0"},
        Case{"2.0b1", {"2.0b2"}, "2.0b2"}, Case{"2.0b1", {"2.1b1"}, "2.1b1"},
        Case{"2.0", {"2.0.1"}, "2.0.1"}, Case{"2.0.1b1", {"2.0"}, std::nullopt},
        Case{"2.0.1b1", {"2.0", "2.0.1"}, "2.0.1"}}) {
    std::vector<crandle::AppcastEntry> entries;
    // Entries keep the row's order. One row lists the final release after a pre-release and
    // another lists it alone, so the result can't rest on taking the first entry.
    for (const std::string& version : c.feed)
      entries.push_back({.version = version, .displayVersion = version});
    const crandle::UpdatePick pick = FeedUpdates::pick(entries, c.running, c.running);
    EXPECT_EQ(pick.offered ? std::optional(pick.offered->version) : std::nullopt, c.offered)
        << c.running;
  }
}

}  // namespace
}  // namespace tarvik
