#ifndef TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UPDATE_FETCH_H_
#define TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UPDATE_FETCH_H_

// The live fetch of the update check: the bytes of an appcast feed or of an App Store lookup
// answer over HTTPS, and nothing else. Any number of fetches may run at once; they share one
// session, whose one transfer thread carries them all.

#include <chrono>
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
  // The longest a whole fetch may take, all its redirects included.
  static constexpr std::chrono::seconds kWholeFetch{60};

  // Tests name the roots to trust in place of the system's, and a shorter whole fetch.
  explicit LiveUpdateFetch(std::optional<std::string> trustedRoots = std::nullopt,
                           std::chrono::seconds whole = kWholeFetch);

  // The body of a 200 answer to a GET of `url` ("User-Agent: Rimvale update check", no
  // cookie). Nothing for an address the feed rule refuses (no request then), any other status,
  // a transport failure or a stall, a body past kBodyLimit, a redirect the redirect rule
  // refuses (each hop judged against the address asked for) or past kMostRedirects, or a fetch
  // not done within its whole time: each hop gets only what is left of it.
  std::optional<base::Bytes> fetch(const base::Url& url) const;

  // This fetcher as the check's fetch operation: it returns at once, and each answer comes on
  // the session's transfer thread. Questions not answered when the fetcher goes get no answer
  // (nothing) then.
  UpdateFetch operation() const;

 private:
  // Asks `address`, hop `hop` of the question for `asked`, within what is left until `end`.
  void ask(const base::Url& asked, const std::string& address,
           std::chrono::steady_clock::time_point end, int hop, UpdateAnswer answer) const;

  platform::HttpSession session_;
  std::chrono::seconds whole_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_UPDATES_LIVE_UPDATE_FETCH_H_
