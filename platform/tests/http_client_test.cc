// The HTTP client against a server of the test's own on 127.0.0.1.

#include "platform/http/http_client.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/tests/loopback_http_server.h"

namespace platform {
namespace {

using testing::HttpAnswer;
using testing::LoopbackHttpServer;

TEST(HttpClientTest, GetsTheAnswerAsItIsWithoutCookiesUnderItsOwnName) {
  LoopbackHttpServer server;
  server.answer("/a", {.status = 200, .body = "first", .headers = {"Set-Cookie: id=1"}});
  server.answer("/b", {.status = 404, .body = "missing"});
  // The first answer sets a cookie, so a client that kept cookies would show it in the second
  // request. The 404 must still arrive as an answer and not as a failure.
  const auto first = httpGet(server.url("/a"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(base::rawText(first->body), "first");
  const auto second = httpGet(server.url("/b"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 404);
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.headers.at("user-agent"), "Tarvik");
    EXPECT_FALSE(request.headers.contains("cookie"));
  }
}

// RTLD_NOLOAD only asks whether the library is already in the process; the question itself never
// loads it.
bool curlLoaded() { return ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr; }

TEST(HttpClientTest, LibcurlIsLoadedByTheFirstRequestNotAtStart) {
  // Earlier tests in this process may already have loaded the library, so the question needs a
  // process that has made no request.
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child is a fresh start of this program
  // The child exits with 0 only if the library was absent at first, the request was answered and
  // the library is present afterwards.
  EXPECT_EXIT(
      {
        const bool atStart = curlLoaded();
        bool answered = false;
        {
          LoopbackHttpServer server;
          server.answer("/a", {.status = 200, .body = "first"});
          answered = httpGet(server.url("/a")).has_value();
        }
        std::exit(!atStart && answered && curlLoaded() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(HttpClientTest, FollowsNoRedirect) {
  LoopbackHttpServer server;
  server.answer("/from", {.status = 302, .body = "", .headers = {"Location: /to"}});
  server.answer("/to", {.status = 200, .body = "elsewhere"});
  const auto answer = httpGet(server.url("/from"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 302);
  // The recorded paths prove that the target was never asked for, which the status alone would not
  // show.
  EXPECT_EQ(server.paths(), std::vector<std::string>{"/from"});
}

TEST(HttpClientTest, StopsAtTheBodyLimit) {
  LoopbackHttpServer server;
  // The limit is inclusive: with 4096 allowed, a body of 4096 bytes passes and one of 4097 gives
  // no answer at all, not a shortened one.
  server.answer("/exact", {.status = 200, .body = std::string(4096, 'x')});
  server.answer("/over", {.status = 200, .body = std::string(4097, 'x')});
  // Without a declared length the limit holds while the body arrives.
  server.answer("/exact-unsized",
                {.status = 200, .body = std::string(4096, 'x'), .lengthless = true});
  server.answer("/over-unsized",
                {.status = 200, .body = std::string(4097, 'x'), .lengthless = true});
  const HttpGetOptions options{.bodyLimit = 4096};
  for (const std::string path : {"/exact", "/exact-unsized"})
    EXPECT_EQ(httpGet(server.url(path), options).value().body.size(), 4096u) << path;
  for (const std::string path : {"/over", "/over-unsized"})
    EXPECT_FALSE(httpGet(server.url(path), options)) << path;
}

TEST(HttpClientTest, SpeaksOnlyHttpsExceptToTheLoopbackAddress) {
  LoopbackHttpServer server;
  server.answer("/a", {.status = 200, .body = "a"});
  const std::string port = server.url("").substr(std::string("http://127.0.0.1").size());
  // The exception is for the literal address: the name localhost is refused even though it usually
  // leads to the same machine.
  EXPECT_FALSE(httpGet("http://localhost" + port + "/a"));
  EXPECT_FALSE(httpGet("ftp://127.0.0.1" + port + "/a"));
  EXPECT_FALSE(httpGet("not an address"));
  // Nothing was recorded, so the three refusals above came without a request being sent to the
  // server.
  EXPECT_TRUE(server.requests().empty());
  // TLS is required for https, so a plain server does not pass.
  EXPECT_FALSE(httpGet("https://127.0.0.1" + port + "/a"));
}

}  // namespace
}  // namespace platform
