#include "platform/http/curl_support.h"

#include <dlfcn.h>

#include <optional>

namespace platform::curl {
namespace {

// The library by its stable name, loaded for good (libcurl is never unloaded) and kept to
// itself; nothing when it or one of its functions is missing.
std::optional<Api> loaded() {
  void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  bool complete = true;
  const auto find = [&]<class Function>(Function& function, const char* name) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    complete = complete && function != nullptr;
  };
  Api api{};
  find(api.global_init, "curl_global_init");
  find(api.easy_init, "curl_easy_init");
  find(api.easy_setopt, "curl_easy_setopt");
  find(api.easy_perform, "curl_easy_perform");
  find(api.easy_getinfo, "curl_easy_getinfo");
  find(api.easy_cleanup, "curl_easy_cleanup");
  find(api.share_init, "curl_share_init");
  find(api.share_setopt, "curl_share_setopt");
  find(api.share_cleanup, "curl_share_cleanup");
  find(api.url, "curl_url");
  find(api.url_set, "curl_url_set");
  find(api.url_get, "curl_url_get");
  find(api.url_cleanup, "curl_url_cleanup");
  find(api.free, "curl_free");
  if (!complete) return std::nullopt;
  return api;
}

const std::optional<Api>& library() {
  static const std::optional<Api> made = [] {
    std::optional<Api> api = loaded();
    if (api && api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) api.reset();
    return api;
  }();
  return made;
}

}  // namespace

bool ready() { return library().has_value(); }

const Api& api() { return *library(); }

}  // namespace platform::curl
