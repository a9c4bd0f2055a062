#ifndef TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UPDATE_FETCH_H_
#define TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UPDATE_FETCH_H_

// The live fetch of the update check: the bytes of an appcast feed or of an App Store lookup
// answer over HTTPS, and nothing else. Any number of fetches may run at once; they share one
// session.

#include <optional>
#include <string>

#include "RimvaleCore/updates/update_check.h"
#include "base/bytes.h"
#include "base/url.h"
#include "platform/http/http_session.h"

namespace rimvale {

class LiveUpdateFetch {
 public:
  // The longest wait for data, the largest body held in memory and the most redirects.
  static constexpr int kStallSeconds = 15;
  static constexpr std::size_t kBodyLimit = 16 * 1024 * 1024;
  static constexpr int kMostRedirects = 16;

  // Tests name the roots to trust in place of the system's.
  explicit LiveUpdateFetch(std::optional<std::string> trustedRoots = std::nullopt);

  // The body of a 200 answer to a GET of `url` ("User-Agent: Rimvale update check", no
  // cookie). Nothing for an address the feed rule refuses (no request then), any other status,
  // a transport failure or a stall, a body past kBodyLimit, or a redirect the redirect rule
  // refuses (each hop judged against the address asked for) or past kMostRedirects.
  std::optional<base::Bytes> fetch(const base::Url& url) const;

  // This fetcher as the check's fetch operation; it must outlive the operation.
  UpdateFetch operation() const;

 private:
  platform::HttpSession session_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UPDATE_FETCH_H_
