#include "platform/secrets/secret_library.h"

#include <optional>

#include "platform/shared_library.h"

namespace platform::secret {
namespace {

// The library's calls; nothing when it or one of them is missing.
std::optional<Api> loaded() {
  const std::optional<SharedLibrary> library = SharedLibrary::load("libsecret-1.so.0");
  if (!library) return std::nullopt;
  Api api{};
  const bool complete =
      library->find(api.password_lookup_binary_sync, "secret_password_lookup_binary_sync") &&
      library->find(api.password_store_binary_sync, "secret_password_store_binary_sync") &&
      library->find(api.value_new, "secret_value_new") &&
      library->find(api.value_get, "secret_value_get") &&
      library->find(api.value_unref, "secret_value_unref");
  if (!complete) return std::nullopt;
  return api;
}

// Loaded once, on the first ask, from any thread.
const std::optional<Api>& library() {
  static const std::optional<Api> made = loaded();
  return made;
}

}  // namespace

bool ready() { return library().has_value(); }

const Api& api() { return *library(); }

}  // namespace platform::secret
