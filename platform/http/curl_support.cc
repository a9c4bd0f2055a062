/*
 * Loads libcurl at run time and keeps its functions in one table for the whole process. The first
 * call of `ready` or `api` fills the table and runs libcurl's global set-up; later calls only read
 * the result. A missing library, a missing function and a failed set-up all look the same to
 * callers: there is no table.
 */
#include "platform/http/curl_support.h"

#include <optional>

#include "platform/shared_library.h"

namespace platform::curl {
namespace {

// The library's functions; nothing when it or one of them is missing.
std::optional<Api> loaded() {
  const std::optional<SharedLibrary> library = SharedLibrary::load("libcurl.so.4");
  if (!library) return std::nullopt;
  Api api{};
  // The chain stops at the first name not found, leaving later pointers null; such a table is
  // dropped whole, so callers need not test single functions.
  const bool complete =
      library->find(api.global_init, "curl_global_init") &&
      library->find(api.easy_init, "curl_easy_init") &&
      library->find(api.easy_setopt, "curl_easy_setopt") &&
      library->find(api.easy_perform, "curl_easy_perform") &&
      library->find(api.easy_getinfo, "curl_easy_getinfo") &&
      library->find(api.easy_cleanup, "curl_easy_cleanup") &&
      library->find(api.share_init, "curl_share_init") &&
      library->find(api.share_setopt, "curl_share_setopt") &&
      library->find(api.share_cleanup, "curl_share_cleanup") &&
      library->find(api.url, "curl_url") && library->find(api.url_set, "curl_url_set") &&
      library->find(api.url_get, "curl_url_get") &&
      library->find(api.url_cleanup, "curl_url_cleanup") && library->find(api.free, "curl_free") &&
      library->find(api.multi_init, "curl_multi_init") &&
      library->find(api.multi_add_handle, "curl_multi_add_handle") &&
      library->find(api.multi_remove_handle, "curl_multi_remove_handle") &&
      library->find(api.multi_perform, "curl_multi_perform") &&
      library->find(api.multi_poll, "curl_multi_poll") &&
      library->find(api.multi_wakeup, "curl_multi_wakeup") &&
      library->find(api.multi_info_read, "curl_multi_info_read") &&
      library->find(api.multi_cleanup, "curl_multi_cleanup");
  if (!complete) return std::nullopt;
  return api;
}

const std::optional<Api>& library() {
  // A static local is initialised once even when threads race for it; the others wait. A failure
  // is kept as well, so it is not tried again in this process.
  static const std::optional<Api> made = [] {
    std::optional<Api> api = loaded();
    if (api && api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) api.reset();
    return api;
  }();
  return made;
}

}  // namespace

bool ready() { return library().has_value(); }

// Dereferencing the empty optional would be undefined behaviour, hence the need for `ready` first.
const Api& api() { return *library(); }

}  // namespace platform::curl
