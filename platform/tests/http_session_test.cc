// The HTTPS session against a TLS server of the test's own on 127.0.0.1.

#include "platform/http/http_session.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "base/unique_fd.h"
#include "platform/http/http_client.h"
#include "platform/http/http_quit.h"
#include "platform/tests/loopback_http_server.h"

namespace platform {
namespace {

using testing::HttpAnswer;
using testing::LoopbackHttpServer;

class HttpSessionTest : public ::testing::Test {
 protected:
  // The server must be declared before the session, because members are built in order and the
  // session's settings need the roots file that the server writes in its constructor.
  LoopbackHttpServer server{LoopbackHttpServer::Transport::tls};
  HttpSession session{{.userAgent = "Tester",
                       .idleTimeout = std::chrono::seconds(1),
                       .trustedRoots = server.rootsFile()}};

  // A download into an anonymous file: the answer, and the bytes written.
  std::pair<std::variant<HttpHead, HttpError>, std::string> download(const std::string& path,
                                                                     std::int64_t limit,
                                                                     std::stop_token stop = {}) {
    const base::UniqueFd file(::memfd_create("body", MFD_CLOEXEC));
    auto answer = session.download(server.url(path), file.get(), limit, {}, stop);
    // The end position gives the number of bytes written, and pread then reads from offset 0
    // wherever the transfer left the file position. The bytes come back for failed transfers too,
    // so callers pick the half of the pair they need.
    std::string bytes(static_cast<std::size_t>(::lseek(file.get(), 0, SEEK_END)), '\0');
    ::pread(file.get(), bytes.data(), bytes.size(), 0);
    return {answer, bytes};
  }
};

TEST_F(HttpSessionTest, GetsOverTlsUnderTheGivenNameWithoutCookiesOrEncodings) {
  server.answer("/a", {.status = 200, .body = "first", .headers = {"Set-Cookie: id=1"}});
  // The second round is the one that would send the cookie back if the session kept it.
  for (int i = 0; i < 2; ++i) {
    const auto answer = session.get(server.url("/a"), 100);
    ASSERT_TRUE(std::holds_alternative<HttpBody>(answer));
    EXPECT_EQ(std::get<HttpBody>(answer).head.status, 200);
    EXPECT_EQ(std::get<HttpBody>(answer).head.contentLength, 5);
    EXPECT_EQ(base::rawText(std::get<HttpBody>(answer).body), "first");
  }
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.headers.at("user-agent"), "Tester");
    EXPECT_FALSE(request.headers.contains("cookie"));
    EXPECT_FALSE(request.headers.contains("accept-encoding"));
  }
}

TEST_F(HttpSessionTest, ARedirectIsNotFollowedButCarriesItsAbsoluteTarget) {
  server.answer("/from", {.status = 302, .body = "", .headers = {"Location: /to"}});
  const auto answer = session.get(server.url("/from"), 100);
  ASSERT_TRUE(std::holds_alternative<HttpBody>(answer));
  EXPECT_EQ(std::get<HttpBody>(answer).head.status, 302);
  // The server sent the relative "/to"; the session resolves it against the address requested, so
  // a caller can use it as it is.
  EXPECT_EQ(std::get<HttpBody>(answer).head.redirect, server.url("/to"));
  EXPECT_EQ(server.paths(), std::vector<std::string>{"/from"});
}

TEST_F(HttpSessionTest, RefusesAnythingButHttpsAndUntrustedServers) {
  // Unlike httpGet, the session makes no exception for plain http to the loopback address. The
  // others fail for an empty host, another scheme and text that is no address.
  for (const std::string& address :
       {"http://127.0.0.1:" + std::to_string(server.port()) + "/a", std::string("https:///a"),
        std::string("file:///etc/passwd"), std::string("not an address")})
    EXPECT_EQ(std::get<HttpError>(session.get(address, 100)), HttpError::refused) << address;
  // This must come before the next request, which does connect and would raise the count. Zero
  // here means the refusals happened before any connection.
  EXPECT_EQ(server.connections(), 0);
  // The system's roots do not know the test's certificate.
  const HttpSession untrusting;
  EXPECT_EQ(std::get<HttpError>(untrusting.get(server.url("/a"), 100)), HttpError::transport);
}

TEST_F(HttpSessionTest, DownloadsIntoAFileWithinItsLimit) {
  // The first body declares its 4096 bytes, so it fits a limit of 4096 and not one of 4095. The
  // second declares nothing, so only counting arriving bytes can reveal that 4097 exceeds 4096.
  // The third announces 100 bytes and closes after 90, which is an error although the limit of
  // 1000 is far off.
  server.answer("/exact", {.status = 200, .body = std::string(4096, 'x')});
  server.answer("/unsized", {.status = 200, .body = std::string(4097, 'x'), .lengthless = true});
  server.answer("/short", {.status = 200, .body = std::string(90, 'x'), .announced = 100});
  EXPECT_EQ(download("/exact", 4096).second, std::string(4096, 'x'));
  EXPECT_EQ(std::get<HttpError>(download("/exact", 4095).first), HttpError::overLimit);
  EXPECT_EQ(std::get<HttpError>(download("/unsized", 4096).first), HttpError::overLimit);
  EXPECT_EQ(std::get<HttpError>(download("/short", 1000).first), HttpError::shortBody);
}

TEST_F(HttpSessionTest, SilenceTimesOutButASlowSteadyBodyDoesNot) {
  // The session allows one second without data. Three seconds of silence exceed that, while the
  // slow body takes 11 pauses of 200 ms, about 2.2 seconds in all, with no single gap near the
  // limit.
  server.answer("/silent", {.status = 200, .body = "late", .silence = std::chrono::seconds(3)});
  server.answer("/slow", {.status = 200,
                          .body = std::string(12, 'x'),
                          .piece = 1,
                          .pause = std::chrono::milliseconds(200)});
  EXPECT_EQ(std::get<HttpError>(download("/silent", 100).first), HttpError::timedOut);
  EXPECT_EQ(download("/slow", 100).second, std::string(12, 'x'));
}

TEST_F(HttpSessionTest, AStopEndsTheTransfer) {
  // The whole body would take 99 pauses of 100 ms, nearly ten seconds, so the stop after 300 ms
  // falls in the middle. The gaps stay below the idle timeout, which leaves the stop as the only
  // cause of the end.
  server.answer("/slow", {.status = 200,
                          .body = std::string(100, 'x'),
                          .piece = 1,
                          .pause = std::chrono::milliseconds(100)});
  std::stop_source stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop.request_stop();
  });
  EXPECT_EQ(std::get<HttpError>(download("/slow", 1000, stop.get_token()).first),
            HttpError::cancelled);
  // A thread must be joined before it is destroyed, or the program terminates.
  stopper.join();
}

// A body that keeps trickling in never outlasts the deadline.
TEST_F(HttpSessionTest, ATricklingBodyEndsAtTheDeadline) {
  server.answer("/trickle", {.status = 200,
                             .body = std::string(100, 'x'),
                             .piece = 1,
                             .pause = std::chrono::milliseconds(100)});
  // Bytes arrive every 100 ms, so the five seconds of idle time never run out and the timeout can
  // only come from the one-second deadline.
  const HttpSession deadlined{{.idleTimeout = std::chrono::seconds(5),
                               .deadline = std::chrono::seconds(1),
                               .trustedRoots = server.rootsFile()}};
  EXPECT_EQ(std::get<HttpError>(deadlined.get(server.url("/trickle"), 1000)), HttpError::timedOut);
  // The same deadline given for a single request, on a session whose settings name none.
  EXPECT_EQ(
      std::get<HttpError>(session.get(server.url("/trickle"), 1000, {}, std::chrono::seconds(1))),
      HttpError::timedOut);
}

// Quitting ends the requests under way, of both clients, and refuses every later one. It is
// for good, so it runs in a process of its own.
TEST_F(HttpSessionTest, QuittingEndsEveryRequest) {
  // A plain fork would copy only the calling thread and leave the fixture's server without its
  // own. This style starts the program afresh, and the fixture is built again in the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto quitting = [this] {
    server.answer("/trickle", {.status = 200,
                               .body = std::string(1000, 'x'),
                               .piece = 1,
                               .pause = std::chrono::milliseconds(100)});
    LoopbackHttpServer plain;
    plain.answer("/trickle", {.status = 200,
                              .body = std::string(1000, 'x'),
                              .piece = 1,
                              .pause = std::chrono::milliseconds(100)});
    // Both time limits lie far beyond the roughly 100 seconds the body needs, so neither can be
    // mistaken for the effect of quitting.
    const HttpSession patient{{.idleTimeout = std::chrono::seconds(60),
                               .deadline = std::chrono::seconds(600),
                               .trustedRoots = server.rootsFile()}};
    std::thread quitter([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      stopAllRequests();
    });
    // The plain client runs beside the session so that one call has to end both. An answer here
    // means its request was not ended, and status 2 tells that apart from the failures reported as
    // 1.
    std::thread feed([&] {
      if (httpGet(plain.url("/trickle"), {.timeout = std::chrono::seconds(600)})) std::_Exit(2);
    });
    const auto answer = patient.get(server.url("/trickle"), 10000);
    feed.join();
    quitter.join();
    // The alternative is checked first, because std::get throws when the variant holds a body.
    const bool ended = std::get_if<HttpError>(&answer) != nullptr &&
                       std::get<HttpError>(answer) == HttpError::cancelled;
    const bool later =
        std::get<HttpError>(patient.get(server.url("/trickle"), 10)) == HttpError::cancelled;
    // Leaves at once, without exit handlers or destructors, while the servers' threads are still
    // running.
    std::_Exit(ended && later && !httpGet(plain.url("/trickle")) ? 0 : 1);
  };
  EXPECT_EXIT(quitting(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
