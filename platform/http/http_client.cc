/*
 * Makes one blocking GET per call and gathers the body in memory. The address is checked first,
 * then a fresh libcurl handle is set up whose callbacks collect data and watch for quitting. The
 * callbacks reach objects on the stack of `httpGet`, which outlive the transfer because it runs to
 * its end inside that call. Every kind of failure yields the same empty result.
 */
#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <memory>

#include "platform/http/curl_support.h"
#include "platform/http/http_quit.h"

namespace platform {
namespace {

// The protocol the address may be fetched with: "https", or "http" for 127.0.0.1 alone.
std::optional<std::string> allowedScheme(const std::string& address) {
  // The same library parses the address here and fetches it later. An address without a scheme
  // fails to parse, as no flag allows guessing one.
  const curl::Handle<CURLU> url(curl::api().url());
  if (!url || curl::api().url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  const std::string scheme = curl::urlPart(url.get(), CURLUPART_SCHEME);
  if (scheme == "https") return scheme;
  if (scheme == "http" && curl::urlPart(url.get(), CURLUPART_HOST) == "127.0.0.1") return scheme;
  return std::nullopt;
}

struct Receiver {
  base::Bytes body;
  std::size_t limit;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* context) {
  auto& receiver = *static_cast<Receiver*>(context);
  // The body never exceeds the limit, so the subtraction below cannot wrap. With a limit of 10 and
  // 8 bytes held, a piece of 2 is taken and a piece of 3 ends the transfer.
  const std::size_t length = size * count;
  // Returning less than was handed over ends the transfer at once.
  if (length > receiver.limit - receiver.body.size()) return 0;
  receiver.body.insert(receiver.body.end(), data, data + length);
  return length;
}

// Called at least once a second during the transfer; non-zero ends it.
int lookAtQuit(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::stop_token*>(context)->stop_requested() ? 1 : 0;
}

}  // namespace

std::optional<HttpResponse> httpGet(const std::string& url, const HttpGetOptions& options) {
  // This must precede `allowedScheme`, which already calls into libcurl.
  if (!curl::ready()) return std::nullopt;
  const auto scheme = allowedScheme(url);
  const std::stop_token quit = quitToken();
  if (!scheme || quit.stop_requested()) return std::nullopt;
  const curl::Handle<CURL> handle(curl::api().easy_init());
  if (!handle) return std::nullopt;
  CURL* const curl = handle.get();
  // The limit is applied twice below: CURLOPT_MAXFILESIZE_LARGE turns down a larger announced
  // length, and `receive` counts the bytes of answers that announce none. CURLOPT_NOPROGRESS must
  // be 0, or libcurl would not call `lookAtQuit`.
  Receiver receiver{.body = {}, .limit = options.bodyLimit};
  // curl keeps and sends no cookies unless a cookie file or jar is set, and caches nothing.
  const bool set =
      curl::api().easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, scheme->c_str()) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_USERAGENT, "Tarvik") == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1") == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(options.timeout.count())) ==
          CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                              static_cast<long>(options.idleTimeout.count())) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                              static_cast<long>(options.idleTimeout.count())) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                              static_cast<curl_off_t>(options.bodyLimit)) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_WRITEDATA, &receiver) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, lookAtQuit) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_XFERINFODATA, &quit) == CURLE_OK;
  if (!set || curl::api().easy_perform(curl) != CURLE_OK) return std::nullopt;
  long status = 0;
  // An HTTP error such as 404 is no transfer failure to libcurl here, so it reaches the caller as
  // a response with that status and its body.
  if (curl::api().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
    return std::nullopt;
  return HttpResponse{.status = status, .body = std::move(receiver.body)};
}

}  // namespace platform
