/*
 * Asks GIO for a scheme's default handler and reports only whether one exists.
 */
#include "platform/scheme_handler.h"

#include "platform/gio_library.h"

namespace platform {

bool hasSchemeHandler(const std::string& scheme) {
  if (!gio::ready()) return false;
  GAppInfo* handler = gio::api().app_info_get_default_for_uri_scheme(scheme.c_str());
  if (!handler) return false;
  // The lookup hands over a reference; without this it would leak.
  gio::api().object_unref(handler);
  return true;
}

}  // namespace platform
