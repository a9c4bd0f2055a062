#ifndef TARVIK_TARVIK_UPDATER_HTTPS_UPDATE_FETCH_H_
#define TARVIK_TARVIK_UPDATER_HTTPS_UPDATE_FETCH_H_

// The update framework's network over platform::HttpSession: HTTPS only with the server's
// certificate and name verified, no redirect followed, no cookie, the caller's size limit, and
// a deadline that grows with it (`deadlineFor`). Quitting ends a fetch under way.

#include <chrono>
#include <cstddef>

#include "Tarvik/updater/update_ports.h"
#include "platform/http/http_session.h"

namespace tarvik {

class HttpsUpdateFetch final : public UpdateFetch {
 public:
  explicit HttpsUpdateFetch(platform::HttpSessionOptions options = {});

  std::optional<base::Bytes> get(const std::string& url, std::size_t limit) const override;

  // How long a fetch of at most `limit` bytes may take: kDeadline, and a second more for every
  // kSlowestBytesPerSecond of the limit (a feed gets about a minute, a large archive long
  // enough over a slow line).
  static constexpr std::chrono::seconds kDeadline{60};
  static constexpr std::size_t kSlowestBytesPerSecond = 256 * 1024;
  static std::chrono::seconds deadlineFor(std::size_t limit);

 private:
  platform::HttpSession session_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_HTTPS_UPDATE_FETCH_H_
