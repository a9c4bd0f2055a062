/*
 * Builds the list of apps from a JSON file that is either fetched or taken from the bundle. load
 * runs loadNow on its own thread; loadNow asks the fetcher, checks the answer and passes the body
 * to decode, the same parser that bundled uses for the built-in copy. A failed check or a
 * DecodeError on the fetched side leads to builtIn, which turns its own two expected errors into
 * an empty list. decode is strict about the file's shape, but quietly drops well-formed rows that
 * are not wanted.
 */
#include "CrandleKit/catalog/vaskel_catalog.h"

#include <thread>

#include "CrandleKit/config/url_text.h"
#include "base/json.h"
#include "platform/http/http_client.h"

namespace crandle {
namespace {

// Catalog files larger than this are refused.
constexpr std::size_t kCatalogLimit = 1024 * 1024;

bool isHttpsAddress(std::string_view url) { return isURLText(url) && url.starts_with("https:"); }

class LiveFetcher final : public VaskelCatalog::Fetcher {
 public:
  std::optional<Response> get(const std::string& url) const override {
    const auto response = platform::httpGet(url, {.bodyLimit = kCatalogLimit,
                                                  .timeout = std::chrono::seconds(30),
                                                  .idleTimeout = std::chrono::seconds(15)});
    if (!response) return std::nullopt;
    return Response{.status = response->status, .body = response->body};
  }
};

// Swallows just these two exceptions; anything else passes on to the caller of loadNow.
std::vector<VaskelCatalog::App> builtIn(std::string_view excluding, const KitBundle& bundle) {
  try {
    return VaskelCatalog::bundled(excluding, bundle);
  } catch (const VaskelCatalog::Missing&) {
  } catch (const base::DecodeError&) {
  }
  return {};
}

}  // namespace

std::shared_ptr<const VaskelCatalog::Fetcher> VaskelCatalog::liveFetcher() {
  return std::make_shared<LiveFetcher>();
}

std::vector<VaskelCatalog::App> VaskelCatalog::decode(const base::Bytes& file,
                                                      std::string_view excluding) {
  const auto json = base::parseJson(base::rawText(file));
  if (!json || !json->is_object()) throw base::DecodeError("not a JSON object");
  const base::JsonObjectReader top(*json);
  const base::Json* rows = top.find("apps");
  if (rows == nullptr) throw base::DecodeError("missing", "apps");
  if (!rows->is_array()) throw base::DecodeError("expected an array", "apps");
  std::vector<App> apps;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const base::Json& row = (*rows)[i];
    if (!row.is_object())
      throw base::DecodeError("expected an object", "apps[" + std::to_string(i) + "]");
    App app;
    // The reader knows the key within the row but not which row it is in, so the index is added to
    // the error here. One malformed row rejects the whole file.
    try {
      const base::JsonObjectReader reader(row);
      app = {.id = reader.required<std::string>("id"),
             .name = reader.required<std::string>("name"),
             .line = reader.required<std::string>("line"),
             .url = reader.required<std::string>("url")};
    } catch (const base::DecodeError& error) {
      throw error.behind("apps[" + std::to_string(i) + "]");
    }
    // The filter runs after all four keys are read, so even a row with the excluded id must be
    // complete. An empty line is accepted.
    if (app.id == excluding || app.name.empty() || !isHttpsAddress(app.url)) continue;
    apps.push_back(std::move(app));
  }
  return apps;
}

std::vector<VaskelCatalog::App> VaskelCatalog::bundled(std::string_view excluding,
                                                       const KitBundle& bundle) {
  if (!bundle.hasResource("vaskel-apps", "json")) throw Missing();
  const auto file = bundle.contents("vaskel-apps", "json", kCatalogLimit);
  if (!file) throw base::DecodeError("the built-in catalog cannot be read");
  return decode(*file, excluding);
}

std::vector<VaskelCatalog::App> VaskelCatalog::loadNow(const std::optional<std::string>& url,
                                                       std::string_view excluding,
                                                       const Fetcher& fetcher,
                                                       const KitBundle& bundle) {
  if (!url) return builtIn(excluding, bundle);
  const auto response = fetcher.get(*url);
  // The null test must come first, as the others dereference the response. The size is checked
  // again because a Fetcher other than LiveFetcher need not apply the limit.
  if (!response || response->status != 200 || response->body.size() > kCatalogLimit) {
    return builtIn(excluding, bundle);
  }
  try {
    return decode(response->body, excluding);
  } catch (const base::DecodeError&) {
    return builtIn(excluding, bundle);
  }
}

void VaskelCatalog::load(std::optional<std::string> url, std::string excluding,
                         std::shared_ptr<const Fetcher> fetcher, Executor executor,
                         std::function<void(std::vector<App>)> done) {
  // The thread is detached and may outlive the caller, so the lambda owns everything it uses; the
  // shared pointer keeps the fetcher alive and must not be null.
  std::thread([url = std::move(url), excluding = std::move(excluding), fetcher = std::move(fetcher),
               executor = std::move(executor), done = std::move(done)]() mutable {
    auto apps = loadNow(url, excluding, *fetcher, KitBundle::shared());
    // done runs wherever the executor runs this closure, not necessarily on the worker thread.
    executor([done = std::move(done), apps = std::move(apps)]() mutable { done(std::move(apps)); });
  }).detach();
}

}  // namespace crandle
