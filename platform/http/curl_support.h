#ifndef TARVIK_PLATFORM_HTTP_CURL_SUPPORT_H_
#define TARVIK_PLATFORM_HTTP_CURL_SUPPORT_H_

// What the HTTP clients share of libcurl: its one-time set-up, owning handles and the parts of
// an address as libcurl reads it.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace platform::curl {

// Whether libcurl is set up; the first call sets it up.
inline bool ready() {
  static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return done;
}

struct Deleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
  void operator()(char* text) const { curl_free(text); }
};
template <class T>
using Handle = std::unique_ptr<T, Deleter>;

// One part of a parsed address; "" when it has none.
inline std::string urlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  const Handle<char> owned(text);
  return text;
}

}  // namespace platform::curl

#endif  // TARVIK_PLATFORM_HTTP_CURL_SUPPORT_H_
