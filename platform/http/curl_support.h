#ifndef TARVIK_PLATFORM_HTTP_CURL_SUPPORT_H_
#define TARVIK_PLATFORM_HTTP_CURL_SUPPORT_H_

// What the HTTP clients share of libcurl: the library itself, loaded and set up on first use,
// owning handles and the parts of an address as libcurl reads it.
//
// The program is not linked with libcurl: loading it and the libraries it needs costs a good
// part of a start, and nothing before the first window goes to the network. Every caller asks
// `ready()` first and reaches libcurl only through `api()`.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace platform::curl {

// The functions of libcurl the clients call.
struct Api {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_share_init) share_init;
  decltype(&::curl_share_setopt) share_setopt;
  decltype(&::curl_share_cleanup) share_cleanup;
  decltype(&::curl_url) url;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_free) free;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_cleanup) multi_cleanup;
};

// Whether libcurl is loaded and set up; the first call does both, and only once.
bool ready();

// libcurl's functions; only after `ready()` said yes.
const Api& api();

struct Deleter {
  void operator()(CURL* handle) const { api().easy_cleanup(handle); }
  void operator()(CURLU* url) const { api().url_cleanup(url); }
  void operator()(char* text) const { api().free(text); }
};
template <class T>
using Handle = std::unique_ptr<T, Deleter>;

// One part of a parsed address; "" when it has none.
inline std::string urlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (api().url_get(url, part, &text, 0) != CURLUE_OK) return {};
  const Handle<char> owned(text);
  return text;
}

}  // namespace platform::curl

#endif  // TARVIK_PLATFORM_HTTP_CURL_SUPPORT_H_
