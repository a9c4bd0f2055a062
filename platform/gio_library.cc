/*
 * Fills a table of GIO function pointers by name at run time and keeps it for the life of the
 * process; `ready` and `api` both read that one result.
 */
#include "platform/gio_library.h"

#include <optional>

#include "platform/shared_library.h"

namespace platform::gio {
namespace {

// The library's calls; nothing when it or one of them is missing.
std::optional<Api> loaded() {
  const std::optional<SharedLibrary> library = SharedLibrary::load("libgio-2.0.so.0");
  if (!library) return std::nullopt;
  Api api{};
  // The chain stops at the first name not found, and a partly filled table is dropped, so callers
  // get all eight calls or none.
  const bool complete =
      library->find(api.object_unref, "g_object_unref") &&
      library->find(api.cancellable_new, "g_cancellable_new") &&
      library->find(api.cancellable_cancel, "g_cancellable_cancel") &&
      library->find(api.dbus_error_quark, "g_dbus_error_quark") &&
      library->find(api.dbus_address_get_for_bus_sync, "g_dbus_address_get_for_bus_sync") &&
      library->find(api.dbus_connection_new_for_address_sync,
                    "g_dbus_connection_new_for_address_sync") &&
      library->find(api.dbus_connection_call_sync, "g_dbus_connection_call_sync") &&
      library->find(api.app_info_get_default_for_uri_scheme,
                    "g_app_info_get_default_for_uri_scheme");
  if (!complete) return std::nullopt;
  return api;
}

// Loaded once, on the first ask, from any thread.
const std::optional<Api>& library() {
  // A static's initialisation runs once even when threads race here. A failed load is kept too and
  // is not tried again.
  static const std::optional<Api> made = loaded();
  return made;
}

}  // namespace

bool ready() { return library().has_value(); }

// Dereferences the optional unchecked, which is undefined behaviour when the load failed.
const Api& api() { return *library(); }

}  // namespace platform::gio
