#ifndef TARVIK_PLATFORM_GIO_LIBRARY_H_
#define TARVIK_PLATFORM_GIO_LIBRARY_H_

// The calls of GIO (and of GObject, which it brings) that the program makes: cancellables and
// GDBus, for the login manager's idle look and the key ring, and the desktop's handler of a
// link scheme.
//
// The program is not linked with GIO: loading it with GObject and the six libraries they need
// costs a good part of a start, and nothing before the first window asks the system bus or the
// key ring. Every caller asks `ready()` first and reaches GIO only through `api()`. GLib's own
// calls (errors, strings, variants) stay linked: the toolkit loads GLib anyway.

#include <gio/gio.h>

namespace platform::gio {

struct Api {
  decltype(&::g_object_unref) object_unref;
  decltype(&::g_cancellable_new) cancellable_new;
  decltype(&::g_cancellable_cancel) cancellable_cancel;
  decltype(&::g_dbus_error_quark) dbus_error_quark;
  decltype(&::g_dbus_address_get_for_bus_sync) dbus_address_get_for_bus_sync;
  decltype(&::g_dbus_connection_new_for_address_sync) dbus_connection_new_for_address_sync;
  decltype(&::g_dbus_connection_call_sync) dbus_connection_call_sync;
  decltype(&::g_app_info_get_default_for_uri_scheme) app_info_get_default_for_uri_scheme;
};

// Whether GIO is loaded, with all of the calls; loaded on the first ask, from any thread.
bool ready();

// The calls; only once `ready()` said yes.
const Api& api();

}  // namespace platform::gio

#endif  // TARVIK_PLATFORM_GIO_LIBRARY_H_
