/*
 * Asks the login manager over a D-Bus connection of its own whether the session is idle and since
 * when, and turns the answers into seconds. One deadline made per query is handed to the
 * connecting step and to each property read, so they share a single time budget. A step that
 * yields null ends the query without a value, and the second property is read only when the first
 * says idle.
 */
#include "platform/machine_state/login_idle.h"

#include <gio/gio.h>
#include <time.h>

#include <memory>

#include "platform/cancel_deadline.h"
#include "platform/gio_library.h"

namespace platform {
namespace {

constexpr const char* kLoginManager = "org.freedesktop.login1";
constexpr const char* kOwnSession = "/org/freedesktop/login1/session/auto";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";

struct ObjectRelease {
  void operator()(gpointer object) const { gio::api().object_unref(object); }
};
struct VariantRelease {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
struct ErrorRelease {
  void operator()(GError* error) const { g_error_free(error); }
};
struct TextRelease {
  void operator()(gchar* text) const { g_free(text); }
};
using Connection = std::unique_ptr<GDBusConnection, ObjectRelease>;
using Variant = std::unique_ptr<GVariant, VariantRelease>;

Connection connect(const LoginIdleSource& source, const CancelDeadline& deadline) {
  GError* failure = nullptr;
  // Both branches yield a newly allocated string, so one g_free deleter serves either.
  std::unique_ptr<gchar, TextRelease> address(
      source.busAddress ? g_strdup(source.busAddress->c_str())
                        : gio::api().dbus_address_get_for_bus_sync(
                              G_BUS_TYPE_SYSTEM, deadline.cancellable(), &failure));
  // Owns the error, if one was set, so that the early return below frees it too; unique_ptr skips
  // its deleter for null.
  std::unique_ptr<GError, ErrorRelease> addressFailure(failure);
  if (!address) return nullptr;
  // GLib expects the error pointer to be null on entry, and the earlier error now belongs to
  // `addressFailure`.
  failure = nullptr;
  // The message-bus flag makes GDBus register with the bus daemon (the Hello call), which a bus
  // requires before it routes other calls.
  Connection connection(gio::api().dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, deadline.cancellable(), &failure));
  std::unique_ptr<GError, ErrorRelease> connectFailure(failure);
  return connection;
}

// The property `name` of the caller's session, when it is of `type`.
Variant sessionProperty(GDBusConnection* connection, const char* name, const GVariantType* type,
                        const CancelDeadline& deadline) {
  GError* failure = nullptr;
  // NO_AUTO_START keeps the query from launching a login manager that is not running; the call
  // fails instead. A reply of another shape than "(v)" is an error as well. The call may take only
  // what is left of the shared deadline.
  const Variant reply(gio::api().dbus_connection_call_sync(
      connection, kLoginManager, kOwnSession, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kSessionInterface, name), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, deadline.remainingMilliseconds(), deadline.cancellable(),
      &failure));
  std::unique_ptr<GError, ErrorRelease> callFailure(failure);
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  // "v" hands out a new reference to the inner value, so it needs an owner of its own and may
  // outlive `reply`.
  g_variant_get(reply.get(), "(v)", &value);
  Variant held(value);
  if (!held || !g_variant_is_of_type(held.get(), type)) return nullptr;
  return held;
}

// CLOCK_MONOTONIC in microseconds, the clock of IdleSinceHintMonotonic.
std::uint64_t monotonicMicroseconds() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1'000;
}

}  // namespace

std::optional<double> secondsIdle(const LoginIdleSource& source) {
  if (!gio::ready()) return std::nullopt;
  const CancelDeadline deadline(source.timeOut);
  const Connection connection = connect(source, deadline);
  if (!connection) return std::nullopt;
  const Variant idle =
      sessionProperty(connection.get(), "IdleHint", G_VARIANT_TYPE_BOOLEAN, deadline);
  if (!idle) return std::nullopt;
  if (!g_variant_get_boolean(idle.get())) return 0.0;
  const Variant since =
      sessionProperty(connection.get(), "IdleSinceHintMonotonic", G_VARIANT_TYPE_UINT64, deadline);
  if (!since) return std::nullopt;
  const std::uint64_t hint = g_variant_get_uint64(since.get());
  const std::uint64_t now = monotonicMicroseconds();
  // Compared before subtracting, because the unsigned difference would wrap to a huge value if the
  // hint lay ahead. A hint of 5'000'000 and a now of 12'500'000 give 7.5 seconds.
  return now > hint ? static_cast<double>(now - hint) / 1'000'000.0 : 0.0;
}

}  // namespace platform
