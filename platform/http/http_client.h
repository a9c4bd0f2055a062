#ifndef TARVIK_PLATFORM_HTTP_HTTP_CLIENT_H_
#define TARVIK_PLATFORM_HTTP_HTTP_CLIENT_H_

// HTTP GET over libcurl under the project's rules for every download from the outside.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace platform {

struct HttpResponse {
  long status = 0;
  base::Bytes body;
};

struct HttpGetOptions {
  // The longest body accepted; reading stops as soon as a body grows past it.
  std::size_t bodyLimit = 16 * 1024 * 1024;
  // The whole request, and the longest wait without any data arriving.
  std::chrono::seconds timeout{60};
  std::chrono::seconds idleTimeout{30};
};

// One GET of `url` with the project's rules: HTTPS only, with the server's certificate and
// name verified (plain HTTP only to the loopback address 127.0.0.1, for tests); no redirect is
// followed (a 3xx answer is returned as it is); no cookie is kept or sent; nothing is cached;
// "User-Agent: Tarvik". Nothing for any other address, a transport failure, a time-out, a
// body longer than the limit, or once quitting has stopped every request
// (platform/http/http_quit.h). Safe on any thread.
std::optional<HttpResponse> httpGet(const std::string& url, const HttpGetOptions& options = {});

}  // namespace platform

#endif  // TARVIK_PLATFORM_HTTP_HTTP_CLIENT_H_
