// Update archives downloaded from the test's own HTTPS server into a Mac folder.

#include "rimvale-adapters/updates/downloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "base/mutex.h"
#include "platform/tests/loopback_http_server.h"
#include "platform/tests/temporary_folder.h"

namespace rimvale {
namespace {

using platform::testing::HttpAnswer;
using platform::testing::LoopbackHttpServer;

// The tests give a loopback TLS server its answers, fetch them through Downloads into the work
// folder of a temporary Mac disk, and compare the returned failure with what is left in that
// folder. No failure, an empty optional, means that the archive landed. Most cases go through one
// helper with a fixed destination, and an existing destination is refused, so a test that
// downloads successfully must remove the archive before it fetches again. Listing the whole folder
// also shows partial files left behind by a failed download.
class DownloadsTest : public ::testing::Test {
 protected:
  platform::testing::TemporaryFolder mac;
  LoopbackHttpServer server{LoopbackHttpServer::Transport::tls};
  // Built from the disk's path and the server's root certificates, so it must be declared after
  // both.
  Downloads downloads{DiskFileSystem::mountedMac(mac.path()), 1, server.rootsFile()};

  // The folder has to exist before workFiles lists it, as directory_iterator throws on a missing
  // one.
  DownloadsTest() { mac.folder("work"); }

  ItemPath dest(const std::string& name = "archive.zip") const { return ItemPath("/work/" + name); }
  // The address must parse, or value() fails before any download starts. The default limit is
  // 1,048,576 bytes.
  std::optional<FileFailure> get(const std::string& address, std::int64_t limit = 1 << 20,
                                 const DownloadProgress& progress = {}, std::stop_token stop = {}) {
    return downloads.get(base::Url::parse(address).value(), dest(), limit, progress, stop);
  }
  std::vector<std::string> workFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mac.at("work")))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to compare equal between
    // runs.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A missing file reads as an empty string.
  std::string landed() const {
    std::ifstream file(mac.at("work/archive.zip"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
};

std::optional<FileFailure> error(FileError code) { return FileFailure::of(code); }

TEST_F(DownloadsTest, ABodyOfExactlyTheLimitLandsAndOneByteMoreDoesNot) {
  server.answer("/a.zip", {.status = 200, .body = std::string(4096, 'a')});
  // Sent without a length, so the excess byte can only be noticed while the body arrives. The
  // sized answer above announces 4096 bytes against a limit of 4095.
  server.answer("/unsized.zip",
                {.status = 200, .body = std::string(4097, 'u'), .lengthless = true});
  EXPECT_EQ(get(server.url("/a.zip"), 4095), error(FileError::cancelled));
  EXPECT_EQ(get(server.url("/unsized.zip"), 4096), error(FileError::cancelled));
  // Checked before the successful download, while the folder must still be empty after both
  // refusals.
  EXPECT_TRUE(workFiles().empty());
  EXPECT_EQ(get(server.url("/a.zip"), 4096), std::nullopt);
  EXPECT_EQ(landed(), std::string(4096, 'a'));
  EXPECT_EQ(workFiles(), std::vector<std::string>{"archive.zip"});
  // Only the owner may read or write the landed archive.
  EXPECT_EQ(std::filesystem::status(mac.at("work/archive.zip")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DownloadsTest, ProgressIsMeasuredAgainstTheLimitWithoutALength) {
  server.answer("/a.zip", {.status = 200,
                           .body = std::string(3000, 'a'),
                           .lengthless = true,
                           .piece = 1000,
                           .pause = std::chrono::milliseconds(20)});
  // The lock lets the progress callback run on a thread other than the test's.
  struct Seen {
    base::Mutex lock;
    std::vector<double> fractions TARVIK_GUARDED_BY(lock);
  } seen;
  EXPECT_EQ(get(server.url("/a.zip"), 4000,
                [&](double fraction) {
                  const base::MutexLock guard(seen.lock);
                  seen.fractions.push_back(fraction);
                }),
            std::nullopt);
  const base::MutexLock guard(seen.lock);
  ASSERT_FALSE(seen.fractions.empty());
  for (const double fraction : seen.fractions) {
    EXPECT_GE(fraction, 0);
    EXPECT_LE(fraction, 1);
  }
  // 3000 bytes of a 4000 byte limit give 0.75, so without a length a finished download does not
  // end at 1.
  EXPECT_DOUBLE_EQ(seen.fractions.back(), 0.75);
}

TEST_F(DownloadsTest, AnswersThatAreNotTheWholeArchiveLeaveNothing) {
  // Announces 100 bytes but sends 90, so the connection ends 10 bytes early.
  server.answer("/short.zip", {.status = 200, .body = std::string(90, 's'), .announced = 100});
  // The body is complete here; the status alone makes it a failure, with the same error as the
  // short body.
  server.answer("/missing.zip", {.status = 404, .body = "no such archive"});
  for (const std::string path : {"/short.zip", "/missing.zip"})
    EXPECT_EQ(get(server.url(path)), error(FileError::networkConnectionLost)) << path;
  EXPECT_TRUE(workFiles().empty());
}

TEST_F(DownloadsTest, OnlyHttpsAddressesWithAHostAreAsked) {
  const std::string port = std::to_string(server.port());
  // The first address names the server's real port, so a request sent there would raise the
  // connection count. The last one is https but has no host.
  for (const std::string& address : {"http://127.0.0.1:" + port + "/x",
                                     std::string("file:///etc/passwd"), std::string("https:///x")})
    EXPECT_EQ(get(address), error(FileError::appTransportSecurityRequiresSecureConnection))
        << address;
  EXPECT_EQ(server.connections(), 0);
  EXPECT_TRUE(workFiles().empty());
}

TEST_F(DownloadsTest, RedirectsAreFollowedOnlyToHttps) {
  const std::string port = std::to_string(server.port());
  server.answer("/to.zip", {.status = 200, .body = "moved"});
  server.answer("/other-host",
                {.status = 302, .headers = {"Location: " + server.urlOn("localhost", "/to.zip")}});
  server.answer("/plain",
                {.status = 301, .headers = {"Location: http://127.0.0.1:" + port + "/to.zip"}});
  EXPECT_EQ(get(server.url("/other-host")), std::nullopt);
  EXPECT_EQ(landed(), "moved");
  std::filesystem::remove(mac.at("work/archive.zip"));
  EXPECT_EQ(get(server.url("/plain")), error(FileError::networkConnectionLost));
  EXPECT_TRUE(workFiles().empty());
  // "/to.zip" appears once, from the https redirect; the plain http target was not asked for.
  EXPECT_EQ(server.paths(), (std::vector<std::string>{"/other-host", "/to.zip", "/plain"}));
}

TEST_F(DownloadsTest, ARedirectChainEndsAfterSixteenHops) {
  // Answers "/0" to "/16" each point to the next number; the last of them is then replaced by the
  // body.
  for (int hop = 0; hop < 17; ++hop)
    server.answer("/" + std::to_string(hop),
                  {.status = 302, .headers = {"Location: /" + std::to_string(hop + 1)}});
  // From "/0" the body is 16 redirects away, which is still allowed. Starting at "/long" adds one
  // more, and the 17th fails.
  server.answer("/16", {.status = 200, .body = "far"});
  server.answer("/long", {.status = 302, .headers = {"Location: /0"}});
  EXPECT_EQ(get(server.url("/0")), std::nullopt);
  std::filesystem::remove(mac.at("work/archive.zip"));
  EXPECT_EQ(get(server.url("/long")), error(FileError::networkConnectionLost));
  EXPECT_TRUE(workFiles().empty());
}

TEST_F(DownloadsTest, AnExistingDestinationIsNeverReplaced) {
  server.answer("/a.zip", {.status = 200, .body = "new"});
  mac.file("work/archive.zip", "old");
  EXPECT_EQ(get(server.url("/a.zip")), error(FileError::fileWriteFileExists));
  EXPECT_EQ(landed(), "old");
  // The refused download leaves no partial file beside the old archive.
  EXPECT_EQ(workFiles(), std::vector<std::string>{"archive.zip"});
  // Nor is anything written outside the Mac folder.
  EXPECT_EQ(downloads.get(base::Url::parse(server.url("/a.zip")).value(), ItemPath("/tmp/x.zip"),
                          100, {}, {}),
            error(FileError::fileNoSuchFile));
}

TEST_F(DownloadsTest, ACancelledCallerGetsCancelledAndNothingStays) {
  // 100 bytes at one per 50 ms take about five seconds, so the stop after 300 ms falls in the
  // middle of the body.
  server.answer("/slow.zip", {.status = 200,
                              .body = std::string(100, 's'),
                              .piece = 1,
                              .pause = std::chrono::milliseconds(50)});
  std::stop_source stop;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop.request_stop();
  });
  EXPECT_EQ(get(server.url("/slow.zip"), 1000, {}, stop.get_token()), error(FileError::cancelled));
  // Must be joined before the thread object is destroyed, since destroying a joinable std::thread
  // ends the program.
  canceller.join();
  EXPECT_TRUE(workFiles().empty());
  // Already cancelled: no request at all.
  const int before = server.connections();
  // The stop source stays stopped, so this token is cancelled from the start and the connection
  // count must not move.
  EXPECT_EQ(get(server.url("/slow.zip"), 1000, {}, stop.get_token()), error(FileError::cancelled));
  EXPECT_EQ(server.connections(), before);
}

TEST_F(DownloadsTest, RequestsNameTheUpdaterAndCarryNoCookie) {
  // The first answer sets a cookie; the second request would carry it if cookies were kept between
  // downloads.
  server.answer("/a.zip", {.status = 200, .body = "a", .headers = {"Set-Cookie: id=1"}});
  EXPECT_EQ(get(server.url("/a.zip")), std::nullopt);
  std::filesystem::remove(mac.at("work/archive.zip"));
  EXPECT_EQ(get(server.url("/a.zip")), std::nullopt);
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.headers.at("user-agent"), "Rimvale update");
    EXPECT_FALSE(request.headers.contains("cookie"));
  }
}

TEST_F(DownloadsTest, SilenceFailsButASlowSteadyBodyDoesNot) {
  server.answer("/silent.zip", {.status = 200, .body = "late", .silence = std::chrono::seconds(3)});
  // Ten bytes with 250 ms pauses take over two seconds in all, yet succeed, because the wait is
  // measured between bytes and not over the whole download.
  server.answer("/slow.zip", {.status = 200,
                              .body = std::string(10, 's'),
                              .piece = 1,
                              .pause = std::chrono::milliseconds(250)});
  EXPECT_EQ(get(server.url("/silent.zip")), error(FileError::timedOut));
  EXPECT_EQ(get(server.url("/slow.zip")), std::nullopt);
  EXPECT_EQ(landed(), std::string(10, 's'));
}

TEST_F(DownloadsTest, SeveralDownloadsRunAtOnce) {
  std::vector<std::thread> threads;
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed.
  std::vector<std::optional<FileFailure>> results(4);
  for (int i = 0; i < 4; ++i) {
    const std::string name = "/" + std::to_string(i) + ".zip";
    server.answer(name, {.status = 200, .body = std::string(50000, static_cast<char>('a' + i))});
    // The loop's i and name are copied, because both change or go away while the thread is still
    // running.
    threads.emplace_back([&, i, name] {
      results[static_cast<std::size_t>(i)] =
          downloads.get(base::Url::parse(server.url(name)).value(), dest(std::to_string(i)), 100000,
                        [](double) {}, {});
    });
  }
  // Joining first makes the threads' results visible to the checks below.
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, std::nullopt);
  // Four threads shared one Downloads; exactly their four destinations remain, with no temporary
  // file.
  EXPECT_EQ(workFiles(), (std::vector<std::string>{"0", "1", "2", "3"}));
}

}  // namespace
}  // namespace rimvale
