#include "platform/secrets/secret_service.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/cancel_deadline.h"
#include "platform/gio_library.h"
#include "platform/secrets/secret_library.h"

namespace platform {
namespace {

// Generic items named by service and account, as other programs on the desktop store them.
const SecretSchema* itemSchema() {
  static const SecretSchema schema = {"org.freedesktop.Secret.Generic",
                                      SECRET_SCHEMA_NONE,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// The bus's answer when no program owns the service's name and none can be started for it.
bool meansNoService(const GError* error) {
  return error->domain == gio::api().dbus_error_quark() &&
         (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
          error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

// The key ring's calls can be made: a session bus, and the libraries that reach it.
bool keyRingReachable() { return sessionBusPresent() && gio::ready() && secret::ready(); }

struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error != nullptr) g_error_free(error);
  }
};

}  // namespace

bool sessionBusPresent() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat status {};
  const std::string socket = std::string(runtime) + "/bus";
  return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

SecretLookup findSecret(const std::string& service, const std::string& account) {
  if (!keyRingReachable()) return {.outcome = SecretLookup::Outcome::absent};
  const CancelDeadline deadline(kSecretServiceTimeout);
  ErrorHolder failure;
  SecretValue* value = secret::api().password_lookup_binary_sync(
      itemSchema(), deadline.cancellable(), &failure.error, "service", service.c_str(), "account",
      account.c_str(), nullptr);
  if (failure.error != nullptr) {
    if (value != nullptr) secret::api().value_unref(value);
    return {.outcome = meansNoService(failure.error) ? SecretLookup::Outcome::absent
                                                     : SecretLookup::Outcome::unreachable};
  }
  if (value == nullptr) return {.outcome = SecretLookup::Outcome::none};
  gsize length = 0;
  const auto* data = reinterpret_cast<const std::uint8_t*>(secret::api().value_get(value, &length));
  SecretLookup found{.outcome = SecretLookup::Outcome::found,
                     .secret = base::Bytes(data, data + length)};
  secret::api().value_unref(value);
  return found;
}

bool addSecret(const std::string& service, const std::string& account, const std::string& label,
               const base::Bytes& secret) {
  // The service replaces an item with the same attributes; a new item is only added where the
  // service says for certain that there is none.
  if (findSecret(service, account).outcome != SecretLookup::Outcome::none) return false;
  const CancelDeadline deadline(kSecretServiceTimeout);
  ErrorHolder failure;
  SecretValue* value =
      secret::api().value_new(reinterpret_cast<const gchar*>(secret.data()),
                              static_cast<gssize>(secret.size()), "application/octet-stream");
  const gboolean stored = secret::api().password_store_binary_sync(
      itemSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, deadline.cancellable(),
      &failure.error, "service", service.c_str(), "account", account.c_str(), nullptr);
  secret::api().value_unref(value);
  return stored && failure.error == nullptr;
}

}  // namespace platform
