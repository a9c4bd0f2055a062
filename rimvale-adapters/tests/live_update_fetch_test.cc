// The update check's live fetch against the test's own HTTPS server.

#include "rimvale-adapters/updates/live_update_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <set>
#include <thread>
#include <vector>

#include "RimvaleCore/tests/app_fixture.h"
#include "RimvaleCore/updates/app_store_lookup.h"
#include "base/mutex.h"
#include "platform/tests/loopback_http_server.h"

namespace rimvale {
namespace {

using platform::testing::HttpAnswer;
using platform::testing::LoopbackHttpServer;

// Each test gets its own TLS server and a fetcher built from that server's roots file, so nothing
// carries over between tests. The fetcher's initialiser reads the server, and members are built in
// declaration order, so the server has to stay declared first.
class LiveUpdateFetchTest : public ::testing::Test {
 protected:
  LoopbackHttpServer server{LoopbackHttpServer::Transport::tls};
  LiveUpdateFetch fetcher{server.rootsFile()};

  // The parsed address is unwrapped before the fetch starts, so a nullopt seen by a test is the
  // fetcher's own answer and not an address that failed to parse.
  std::optional<base::Bytes> fetch(const std::string& address) const {
    return fetcher.fetch(base::Url::parse(address).value());
  }
  // The target goes into the Location header exactly as given, so a test can send the fetcher to a
  // full address or to a bare path such as "/feed".
  HttpAnswer redirectTo(const std::string& target) const {
    return {.status = 302, .headers = {"Location: " + target}};
  }
};

TEST_F(LiveUpdateFetchTest, OnlyHttpsAddressesWithAHostAreAsked) {
  const std::string port = std::to_string(server.port());
  // The first address has the server's real port but the wrong scheme, and the second has the
  // right scheme but no host. The connection count below shows that the refusal comes before the
  // server is contacted, not after a failed exchange.
  for (const std::string& address :
       {"http://127.0.0.1:" + port + "/feed", std::string("https:///feed")})
    EXPECT_EQ(fetch(address), std::nullopt) << address;
  EXPECT_EQ(server.connections(), 0);
}

TEST_F(LiveUpdateFetchTest, OnlyAPlainSuccessGivesTheBody) {
  server.answer("/empty", {.status = 200});
  server.answer("/none", {.status = 204});
  server.answer("/same", {.status = 304});
  server.answer("/gone", {.status = 404, .body = "gone"});
  // An empty body with status 200 is an answer, empty bytes, and must stay distinct from nullopt.
  // The 204 below is also in the success range, yet it counts as no answer, and the 404 gives
  // nothing although it has a body.
  EXPECT_EQ(fetch(server.url("/empty")), base::Bytes{});
  for (const std::string path : {"/none", "/same", "/gone"})
    EXPECT_EQ(fetch(server.url(path)), std::nullopt) << path;
}

TEST_F(LiveUpdateFetchTest, NamesTheCheckAndSendsNoCookie) {
  server.answer("/feed", {.status = 200, .body = "feed", .headers = {"Set-Cookie: id=1"}});
  // The same address is fetched twice because the first answer sets a cookie: only the second
  // request could carry it back if the fetcher kept it between fetches.
  EXPECT_EQ(fetch(server.url("/feed")), base::bytesOf("feed"));
  EXPECT_EQ(fetch(server.url("/feed")), base::bytesOf("feed"));
  ASSERT_EQ(server.requests().size(), 2u);
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.headers.at("user-agent"), "Rimvale update check");
    EXPECT_FALSE(request.headers.contains("cookie"));
  }
}

TEST_F(LiveUpdateFetchTest, RedirectsStayOnTheHostAskedFor) {
  const std::string port = std::to_string(server.port());
  server.answer("/feed", {.status = 200, .body = "feed"});
  // Only the case of the host name differs from the "localhost" that was asked for, so this
  // redirect counts as staying on the host.
  server.answer("/case", redirectTo(server.urlOn("LOCALHOST", "/feed")));
  // The address from url() counts as another host than "localhost", although the same server
  // answers both. A wrongly followed redirect would therefore succeed and show up as a "/feed"
  // body.
  server.answer("/other", redirectTo(server.url("/feed")));
  server.answer("/plain", redirectTo("http://localhost:" + port + "/feed"));
  server.answer("/first", redirectTo(server.urlOn("localhost", "/second")));
  // A Location without a host is resolved against the address that sent it, so it stays on
  // "localhost". Together with "/first" this makes a chain of two allowed redirects.
  server.answer("/second", redirectTo("/feed"));
  server.answer("/leaves", redirectTo(server.urlOn("localhost", "/away")));
  server.answer("/away", redirectTo(server.url("/feed")));
  const struct {
    const char* path;
    bool followed;
  } cases[] = {
      {"/case", true}, {"/first", true}, {"/other", false}, {"/plain", false}, {"/leaves", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(fetch(server.urlOn("localhost", c.path)),
              c.followed ? std::optional(base::bytesOf("feed")) : std::nullopt)
        << c.path;
  }
  // The order of requests shows where each fetch stopped. "/other" and "/plain" have no "/feed"
  // after them, while "/leaves" is followed once to "/away" and refused there, so the host is
  // checked at each hop and not just the first.
  EXPECT_EQ(server.paths(),
            (std::vector<std::string>{"/case", "/feed", "/first", "/second", "/feed", "/other",
                                      "/plain", "/leaves", "/away"}));
}

// Redirects each answered slowly, but each well within a request's own time, share one
// deadline: the fetch ends when it passes, not a hop's time later.
TEST_F(LiveUpdateFetchTest, RedirectsShareOneDeadline) {
  // With 2 seconds in all and 700 ms of silence per redirect, answers come at about 700 and 1400
  // ms, and the third would come at 2100 ms, too late. That makes about three requests, and the
  // limit of four below leaves room for one more.
  const LiveUpdateFetch hurried{server.rootsFile(), std::chrono::seconds(2)};
  constexpr int kHops = 8;
  for (int hop = 0; hop < kHops; ++hop) {
    HttpAnswer answer = redirectTo("/hop" + std::to_string(hop + 1));
    answer.body = "moved";
    answer.silence = std::chrono::milliseconds(700);
    server.answer("/hop" + std::to_string(hop), answer);
  }
  // The chain ends in a real success, so a fetcher that gave each hop a fresh 2 seconds would get
  // through all eight redirects and return "feed" instead of nullopt.
  server.answer("/hop" + std::to_string(kHops), {.status = 200, .body = "feed"});
  EXPECT_EQ(hurried.fetch(base::Url::parse(server.url("/hop0")).value()), std::nullopt);
  EXPECT_LE(server.paths().size(), 4u);
}

TEST_F(LiveUpdateFetchTest, ABodyPastSixteenMebibytesGivesNothing) {
  // The limit is inclusive: a body of exactly kBodyLimit bytes arrives whole, and one byte more
  // gives nothing at all rather than a shortened body.
  server.answer("/big", {.status = 200, .generated = LiveUpdateFetch::kBodyLimit + 1});
  server.answer("/limit", {.status = 200, .generated = LiveUpdateFetch::kBodyLimit});
  EXPECT_EQ(fetch(server.url("/big")), std::nullopt);
  EXPECT_EQ(fetch(server.url("/limit")).value().size(), LiveUpdateFetch::kBodyLimit);
}

TEST_F(LiveUpdateFetchTest, QuestionsAskedAtOnceAreCarriedTogetherByOneThread) {
  constexpr int kQuestions = 12;
  constexpr auto kSilence = std::chrono::milliseconds(600);
  server.answer("/slow", {.status = 200, .body = "late", .silence = kSilence});
  // The callbacks fill this from the fetcher's thread while the test's thread waits on it, so both
  // sides take the lock. The callbacks hold it by reference, so it must outlive them.
  struct Answered {
    base::Mutex lock;
    std::condition_variable changed;
    std::vector<std::optional<base::Bytes>> answers TARVIK_GUARDED_BY(lock);
    std::set<std::thread::id> threads TARVIK_GUARDED_BY(lock);
  } answered;
  // This is the form that returns at once and hands the bytes to a callback later. Inside this
  // test the name hides the fixture's fetch(), which waits for its answer.
  const UpdateFetch fetch = fetcher.operation();
  // The clock starts before the first question. Twelve silences of 600 ms in a row would take 7.2
  // seconds, while questions carried together need little more than 600 ms, so the bound of half
  // the total, 3.6 seconds, tells the two apart.
  const auto start = std::chrono::steady_clock::now();
  for (int question = 0; question < kQuestions; ++question)
    fetch(base::Url::parse(server.url("/slow")).value(), [&](std::optional<base::Bytes> bytes) {
      const base::MutexLock guard(answered.lock);
      answered.answers.push_back(std::move(bytes));
      answered.threads.insert(std::this_thread::get_id());
      answered.changed.notify_all();
    });
  base::MutexLock held(answered.lock);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A wake-up may be spurious or come after only some of the answers, so the count is checked
  // again each time. The wait gives up at the deadline, and the assertion after the loop then
  // reports the missing answers.
  while (answered.answers.size() != kQuestions && held.waitUntil(answered.changed, deadline)) {
  }
  ASSERT_EQ(answered.answers.size(), std::size_t{kQuestions});
  // One after another they would take kQuestions silences.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kSilence * kQuestions / 2);
  for (const auto& answer : answered.answers) EXPECT_EQ(answer, base::bytesOf("late"));
  // One thread identifier across all the callbacks shows that they share a thread, and the next
  // check that it is not the thread that asked.
  EXPECT_EQ(answered.threads.size(), 1u);
  EXPECT_FALSE(answered.threads.contains(std::this_thread::get_id()));
}

// The whole check over the network: one app with its own feed, one from the App Store.
TEST_F(LiveUpdateFetchTest, TheUpdateCheckRunsOverIt) {
  AppIdentity fed = test_doubles::appAt("/Applications/Fed.app", "com.example.Fed");
  fed.signature.teamID = "TEAM123456";
  fed.version = "1.0";
  fed.feedURL = server.url("/fed.xml");
  AppIdentity store = test_doubles::appAt("/Applications/Store.app", "com.example.Store");
  store.source = AppSource::appStore;
  store.version = "1.0";
  server.answer("/fed.xml",
                {.status = 200,
                 .body = "<rss xmlns:sparkle=\"urn:example:appcast-extension\"><channel><item>"
                         "<enclosure url=\"https://dl.example/Fed-2.0.zip\" length=\"10\" "
                         "sparkle:version=\"2.0\"/></item></channel></rss>"});
  // The server's answer is registered under the path with its query, so the test pins the whole
  // lookup request, including the order of its parameters.
  const std::string lookup = "/lookup?bundleId=com.example.Store&entity=desktopSoftware";
  server.answer(lookup, {.status = 200,
                         .body = R"({"results":[{"bundleId":"com.example.Store",)"
                                 R"("version":"1.1","trackId":42}]})"});
  // The App Store lookup is pointed at the test's server, port included, so this half of the check
  // stays on the loopback too.
  const AppStoreLookup::Hosts hosts{.lookup = "127.0.0.1:" + std::to_string(server.port())};
  const SystemFacts mac{.macOS = "26.1.0", .arm = true};
  const UpdateReport report =
      UpdateCheck::run({fed, store}, std::nullopt, mac, std::nullopt, fetcher.operation(), hosts);
  ASSERT_EQ(report.found.size(), 2u);
  EXPECT_EQ(report.found[0].version, "2.0");
  EXPECT_EQ(report.found[0].source, UpdateFinding::Source::feed);
  EXPECT_EQ(report.found[1].route, UpdateRoute::Route(UpdateRoute::AppStore{42}));
  // The feed and the lookup may be asked in either order, so the paths are sorted before they are
  // compared.
  auto paths = server.paths();
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"/fed.xml", lookup}));
  for (const auto& request : server.requests())
    EXPECT_EQ(request.headers.at("user-agent"), "Rimvale update check");

  // With the server stopped both questions fail, and the report has to say that the check was
  // offline rather than look like a check that found no updates.
  server.stop();
  EXPECT_TRUE(
      UpdateCheck::run({fed, store}, std::nullopt, mac, std::nullopt, fetcher.operation(), hosts)
          .offline());
}

}  // namespace
}  // namespace rimvale
