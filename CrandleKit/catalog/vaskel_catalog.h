#ifndef TARVIK_CRANDLEKIT_CATALOG_VASKEL_CATALOG_H_
#define TARVIK_CRANDLEKIT_CATALOG_VASKEL_CATALOG_H_

// The list of the family's apps an app offers its user: a small JSON file
// {"apps":[{"id","name","line","url"},...]}, built into the kit's bundle as "vaskel-apps.json"
// and fetched afresh from the maker's service. Loading never fails: whatever goes wrong with
// the fetched copy gives the built-in one, and whatever goes wrong with that gives no apps.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/text/kit_bundle.h"
#include "base/bytes.h"

namespace crandle {

class VaskelCatalog {
 public:
  VaskelCatalog() = delete;

  struct App {
    std::string id;
    std::string name;  // never empty
    std::string line;  // may be empty
    std::string url;   // an address whose scheme, as written, is exactly "https"
    friend bool operator==(const App&, const App&) = default;
  };

  // The built-in file is not in the bundle.
  struct Missing : std::exception {
    const char* what() const noexcept override { return "missing"; }
  };

  // One GET of an address: its status and body, or nothing on any failure of the transport.
  class Fetcher {
   public:
    struct Response {
      long status = 0;
      base::Bytes body;
    };
    virtual ~Fetcher() = default;
    virtual std::optional<Response> get(const std::string& url) const = 0;
  };

  // HTTPS only, no redirects, TLS verified, a body of at most 1 MiB, 30 s in all and 15 s
  // without data.
  static std::shared_ptr<const Fetcher> liveFetcher();

  // The apps of a catalog file in file order; rows whose id is `excluding` (exactly), whose
  // name is empty or whose address is no https address are dropped. Throws base::DecodeError
  // when the file is no such JSON object, a row lacks a key or a value is not text.
  static std::vector<App> decode(const base::Bytes& file, std::string_view excluding);

  // The built-in file decoded. Throws Missing, base::DecodeError.
  static std::vector<App> bundled(std::string_view excluding,
                                  const KitBundle& bundle = KitBundle::shared());

  // The fetched list when `url` answers 200 with a readable file (also an empty one), else the
  // built-in list, else none. Blocks for the fetch.
  static std::vector<App> loadNow(const std::optional<std::string>& url, std::string_view excluding,
                                  const Fetcher& fetcher,
                                  const KitBundle& bundle = KitBundle::shared());

  // `loadNow` on a worker thread; `done` gets the apps through `executor`.
  using Executor = std::function<void(std::function<void()>)>;
  static void load(std::optional<std::string> url, std::string excluding,
                   std::shared_ptr<const Fetcher> fetcher, Executor executor,
                   std::function<void(std::vector<App>)> done);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_CATALOG_VASKEL_CATALOG_H_
