#ifndef TARVIK_TARVIK_UPDATER_HTTPS_UPDATE_FETCH_H_
#define TARVIK_TARVIK_UPDATER_HTTPS_UPDATE_FETCH_H_

// The update framework's network over platform::HttpSession: HTTPS only with the server's
// certificate and name verified, no redirect followed, no cookie, the caller's size limit.

#include "Tarvik/updater/update_ports.h"
#include "platform/http/http_session.h"

namespace tarvik {

class HttpsUpdateFetch final : public UpdateFetch {
 public:
  explicit HttpsUpdateFetch(platform::HttpSessionOptions options = {});

  std::optional<base::Bytes> get(const std::string& url, std::size_t limit) const override;

 private:
  platform::HttpSession session_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_HTTPS_UPDATE_FETCH_H_
