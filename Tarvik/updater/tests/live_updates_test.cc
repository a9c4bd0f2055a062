// The framework against a feed server of the test's own on 127.0.0.1: HTTPS with the test's
// certificate, and what must give no offer (a redirect, plain HTTP, a feed over 1 MiB).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Tarvik/model/manual_loop.h"
#include "Tarvik/updater/feed_updates.h"
#include "Tarvik/updater/host_update_downloads.h"
#include "Tarvik/updater/https_update_fetch.h"
#include "Tarvik/updater/tests/update_fakes.h"
#include "Tarvik/updater/updater.h"
#include "platform/tests/loopback_http_server.h"

namespace tarvik {
namespace {

using platform::testing::HttpAnswer;
using platform::testing::LoopbackHttpServer;

// Runs the real fetch, feed framework and downloads folder against a local TLS server; only the
// prompts, loop and workers are test doubles. Running the loop until idle is enough to finish a
// check or a download, with no separate step for the workers.
class LiveUpdatesTest : public ::testing::Test {
 protected:
  // An updater whose feed is `feed`, checked once at start.
  std::unique_ptr<Updater> start(const std::string& feed,
                                 std::shared_ptr<const UpdateFetch> fetch = nullptr) {
    // The server's certificate is the test's own, so the session has to be given its root file or
    // each HTTPS request would fail.
    if (!fetch)
      fetch = std::make_shared<HttpsUpdateFetch>(platform::HttpSessionOptions{
          .idleTimeout = std::chrono::seconds(5), .trustedRoots = tls.rootsFile()});
    auto updater = std::make_unique<Updater>(
        crandle::OwnerConfig(base::PlistDictionary{{"KRUpdateFeedURL", feed},
                                                   {"KRUpdatePublicKey", key.publicText()},
                                                   {"CFBundleVersion", "2.2"}}),
        loop, [&](const screens::UpdateSetup& setup, UpdateFramework::Delegate& delegate) {
          // The set-up admits https feeds only; plain HTTP is tried on the framework itself.
          screens::UpdateSetup given = setup;
          // The config keeps the https feed, so the updater still makes a framework; only the copy
          // handed to that framework gets the other address.
          given.feed = plainFeed.value_or(setup.feed);
          return std::make_unique<FeedUpdates>(
              FeedUpdatesSetup{.setup = given,
                               .runningVersion = "2.2",
                               .runningDisplayVersion = "2.2",
                               .loop = &loop,
                               .workers = &workers,
                               .fetch = fetch,
                               .downloads = std::make_shared<HostUpdateDownloads>(folder.path()),
                               .prompts = prompts},
              delegate);
        });
    // Finishes the check at start, so a test can read its outcome as soon as this returns.
    loop.runUntilIdle();
    return updater;
  }
  // The listed length is the archive's true size, while the signature is whatever the caller
  // passes, so a test can spoil the signature alone. The enclosure points at `tls` even when
  // another server lists it.
  void serveRelease(LoopbackHttpServer& server, const std::string& archive,
                    const std::string& signature) {
    server.answer("/feed.xml", {.body = testing::feedListing("2.3", "2.3", tls.url("/a.tar.gz"),
                                                             archive.size(), signature)});
    server.answer("/a.tar.gz", {.body = archive});
  }
  bool folderEmpty() const { return std::filesystem::is_empty(folder.path()); }

  LoopbackHttpServer tls{LoopbackHttpServer::Transport::tls};
  ManualLoop loop;
  InlineWorkers workers;
  testing::SigningKey key;
  platform::testing::TemporaryFolder folder;
  std::shared_ptr<testing::RecordingPrompts> prompts =
      std::make_shared<testing::RecordingPrompts>();
  // Read by the factory while `start` constructs the updater, so it has to be set before that
  // call; nothing means the configured feed is used.
  std::optional<std::string> plainFeed;
};

TEST_F(LiveUpdatesTest, FindsTheUpdateAndKeepsAVerifiedDownloadByteForByte) {
  std::string archive(70'000, '\0');
  // Because 7 is odd, the low byte of i * 7 goes through all 256 values before repeating (i = 37
  // gives 259, stored as 3). Zero bytes and line ends are therefore among them, and any text
  // handling on the way would alter the file.
  for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 7);
  serveRelease(tls, archive, key.sign(archive));
  const auto updater = start(tls.url("/feed.xml"));
  EXPECT_EQ(*updater->newerVersion, "2.3");
  EXPECT_TRUE(*updater->canCheck);
  ASSERT_EQ(prompts->offers.size(), 1u);
  prompts->download();
  loop.runUntilIdle();
  const std::string path = folder.at("a.tar.gz");
  ASSERT_EQ(prompts->revealed, std::vector<std::string>{path});
  const testing::KeptFile file = testing::keptFile(path);
  EXPECT_EQ(file.bytes, archive);
  ASSERT_TRUE(file.mode);
  // The mask covers the execute bits of owner, group and others at once.
  EXPECT_EQ(*file.mode & 0111, 0u);  // not executable

  // The same address now answers with an empty listing, so the next check gets a real "nothing
  // newer" and clears the version.
  tls.answer("/feed.xml", {.body = testing::emptyFeed()});
  updater->check();
  loop.runUntilIdle();
  EXPECT_FALSE(*updater->newerVersion);
}

TEST_F(LiveUpdatesTest, ABadSignatureLeavesNothingInTheDownloadsFolder) {
  // The key is the right one and the listed length, 7, fits the body; only the signed bytes
  // differ, so the signature alone can cause the refusal.
  serveRelease(tls, "archive", key.sign("another archive"));
  const auto updater = start(tls.url("/feed.xml"));
  ASSERT_EQ(prompts->offers.size(), 1u);
  prompts->download();
  loop.runUntilIdle();
  EXPECT_TRUE(folderEmpty());
  EXPECT_EQ(prompts->told,
            std::vector<std::string>{"The download didn't check out, so Tarvik deleted it."});
}

TEST_F(LiveUpdatesTest, ARedirectPlainHttpOrAFeedOverOneMebibyteGivesNoOffer) {
  serveRelease(tls, "archive", key.sign("archive"));
  tls.answer("/moved.xml", {.status = 302, .headers = {"Location: " + tls.url("/feed.xml")}});
  std::string padded =
      testing::feedListing("2.3", "2.3", tls.url("/a.tar.gz"), 7, key.sign("archive"));
  // An XML comment before <channel> keeps the feed well formed, and its spaces alone fill the
  // limit, so the markup around them takes it over. The release inside is otherwise valid and
  // would be offered if size were not checked.
  padded.insert(padded.find("<channel>"),
                "<!--" + std::string(FeedUpdates::kFeedLimit, ' ') + "-->");
  tls.answer("/big.xml", {.body = padded});
  LoopbackHttpServer plain;
  serveRelease(plain, "archive", key.sign("archive"));

  const struct {
    std::string feed;
    std::optional<std::string> plain;
  } cases[] = {{tls.url("/moved.xml"), std::nullopt},
               {tls.url("/big.xml"), std::nullopt},
               {tls.url("/feed.xml"), plain.url("/feed.xml")},
               {tls.url("/feed.xml"), plain.urlOn("localhost", "/feed.xml")}};
  for (const auto& [feed, plainAddress] : cases) {
    // Assigned for each case, so a plain address from an earlier one can't carry over.
    plainFeed = plainAddress;
    const auto updater = start(feed);
    // The check at start fails silently; this one is asked for and so reports its failure. That
    // gives one message for each of the four cases.
    updater->check();
    loop.runUntilIdle();
    EXPECT_FALSE(*updater->newerVersion) << feed;
    EXPECT_TRUE(prompts->offers.empty()) << feed;
  }
  EXPECT_EQ(prompts->told, std::vector<std::string>(4, "Tarvik couldn't check for updates."));
  EXPECT_TRUE(plain.paths().empty());  // nothing is ever sent over plain HTTP
  // Only the redirect itself was asked for, never its target.
  const std::vector<std::string> asked = tls.paths();
  // The last two cases have this address in their config as well, but their framework was handed
  // the plain one, so the count must still be zero.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/feed.xml"), 0);
}

}  // namespace
}  // namespace tarvik
