// The family catalog: reading its rows, and loading it from the service with the built-in
// list as the fallback.

#include "CrandleKit/catalog/vaskel_catalog.h"

#include <gtest/gtest.h>

#include <future>

#include "base/json.h"
#include "platform/tests/loopback_http_server.h"
#include "platform/tests/temporary_folder.h"

namespace crandle {
namespace {

using App = VaskelCatalog::App;
using platform::testing::HttpAnswer;
using platform::testing::LoopbackHttpServer;
using platform::testing::TemporaryFolder;

// Rows "a" and "b" are kept: unknown fields are ignored and an empty line is allowed. "c" has an
// http address, "d" has no scheme and "e" has no name, so each is dropped. The last two differ
// only in the case of their ids.
const std::string kRows = R"({"apps":[
  {"id":"com.velquarin.a","name":"A","line":"Does a","url":"https://example.com/a","extra":1},
  {"id":"com.velquarin.b","name":"B","line":"","url":"https://example.com/b"},
  {"id":"com.velquarin.c","name":"C","line":"x","url":"http://example.com/c"},
  {"id":"com.velquarin.d","name":"D","line":"x","url":"example.com"},
  {"id":"com.velquarin.e","name":"","line":"x","url":"https://example.com/e"},
  {"id":"com.velquarin.self","name":"Self","line":"x","url":"https://example.com/s"},
  {"id":"com.velquarin.SELF","name":"Self2","line":"x","url":"https://example.com/s2"}
], "other": true})";

const App kA{"com.velquarin.a", "A", "Does a", "https://example.com/a"};
const App kB{"com.velquarin.b", "B", "", "https://example.com/b"};
const App kSelf2{"com.velquarin.SELF", "Self2", "x", "https://example.com/s2"};
const App kBuiltIn{"com.velquarin.z", "Z", "built in", "https://example.com/z"};

TEST(VaskelCatalogTest, Decode) {
  // The caller's own id is left out by exact comparison, so "com.velquarin.SELF" stays in the
  // list.
  EXPECT_EQ(VaskelCatalog::decode(base::bytesOf(kRows), "com.velquarin.self"),
            (std::vector<App>{kA, kB, kSelf2}));
  // A value of the wrong type or a missing field fails the whole list, unlike the unsuitable
  // values in `kRows`, which cost only their own row.
  EXPECT_THROW(VaskelCatalog::decode(base::bytesOf(R"({"apps":[{"id":"a","name":"A","line":1,)"
                                                   R"("url":"https://x"}]})"),
                                     ""),
               base::DecodeError);
  EXPECT_THROW(VaskelCatalog::decode(base::bytesOf(R"({"apps":[{"id":"a","name":"A"}]})"), ""),
               base::DecodeError);
  EXPECT_THROW(VaskelCatalog::decode(base::bytesOf(R"({"other":[]})"), ""), base::DecodeError);
  EXPECT_THROW(VaskelCatalog::decode(base::bytesOf("[]"), ""), base::DecodeError);
}

// Gives each test a fresh folder with two bundles, one holding a built-in list with a single app
// and one without the file, and a local server for the fetched rows.
class VaskelCatalogLoadTest : public ::testing::Test {
 protected:
  VaskelCatalogLoadTest() {
    folder_.file("CrandleKit_CrandleKit.bundle/vaskel-apps.json",
                 R"({"apps":[{"id":"com.velquarin.z","name":"Z","line":"built in",)"
                 R"("url":"https://example.com/z"}]})");
    folder_.folder("empty.bundle");
    bundle_ = KitBundle::open(folder_.at("CrandleKit_CrandleKit.bundle"));
    empty_ = KitBundle::open(folder_.at("empty.bundle"));
  }

  // Loads through the live fetcher, so the requests really pass over the loopback connection. The
  // bundle with the built-in list is the fallback.
  std::vector<App> loadFrom(const std::string& path) {
    return VaskelCatalog::loadNow(server_.url(path), "com.velquarin.self",
                                  *VaskelCatalog::liveFetcher(), *bundle_);
  }

  TemporaryFolder folder_;
  LoopbackHttpServer server_;
  std::shared_ptr<const KitBundle> bundle_;
  std::shared_ptr<const KitBundle> empty_;
};

TEST_F(VaskelCatalogLoadTest, FetchedRowsOrTheBuiltInList) {
  server_.answer("/rows", {.status = 200, .body = kRows});
  // An empty list is a valid answer and is returned as it is; the built-in list does not take its
  // place.
  server_.answer("/none", {.status = 200, .body = R"({"apps":[]})"});
  server_.answer("/noApps", {.status = 200, .body = R"({"rows":[]})"});
  server_.answer("/notModified", {.status = 304, .body = ""});
  // The body is 1024 * 1024 + 1 spaces, so a successful status comes with no rows to read.
  server_.answer("/large", {.status = 200, .body = std::string(1048577, ' ')});
  EXPECT_EQ(loadFrom("/rows"), (std::vector<App>{kA, kB, kSelf2}));
  EXPECT_EQ(loadFrom("/none"), std::vector<App>{});
  // No answer is set for "/missing". All four paths end in the built-in list, whether the status,
  // the content or the size is at fault.
  for (const char* path : {"/noApps", "/notModified", "/missing", "/large"}) {
    EXPECT_EQ(loadFrom(path), std::vector<App>{kBuiltIn}) << path;
  }
  EXPECT_EQ(VaskelCatalog::loadNow("http://127.0.0.1:1/refused", "", *VaskelCatalog::liveFetcher(),
                                   *bundle_),
            std::vector<App>{kBuiltIn});
}

TEST_F(VaskelCatalogLoadTest, WithoutAnAddressOrABuiltInFile) {
  // Without an address the built-in list is used at once.
  EXPECT_EQ(VaskelCatalog::loadNow(std::nullopt, "", *VaskelCatalog::liveFetcher(), *bundle_),
            std::vector<App>{kBuiltIn});
  // With no built-in file either, `loadNow` gives an empty list, while `bundled` reports the same
  // lack by throwing `Missing`.
  EXPECT_EQ(VaskelCatalog::loadNow(std::nullopt, "", *VaskelCatalog::liveFetcher(), *empty_),
            std::vector<App>{});
  EXPECT_THROW(VaskelCatalog::bundled("", *empty_), VaskelCatalog::Missing);
}

TEST_F(VaskelCatalogLoadTest, LoadHandsTheAppsToTheExecutor) {
  server_.answer("/rows", {.status = 200, .body = kRows});
  std::promise<std::vector<App>> result;
  int executed = 0;
  VaskelCatalog::load(
      server_.url("/rows"), "com.velquarin.self", VaskelCatalog::liveFetcher(),
      [&](std::function<void()> job) {
        // Counted before the job runs, because the job fulfils the promise. Once `get` has
        // returned, the count is certain to be visible to the test's thread.
        ++executed;
        job();
      },
      [&](std::vector<App> apps) { result.set_value(std::move(apps)); });
  // `get` waits for the callback, which keeps the promise and the counter alive while the load
  // still refers to them.
  EXPECT_EQ(result.get_future().get(), (std::vector<App>{kA, kB, kSelf2}));
  EXPECT_EQ(executed, 1);
}

}  // namespace
}  // namespace crandle
