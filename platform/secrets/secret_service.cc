#include "platform/secrets/secret_service.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/cancel_deadline.h"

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
  return error->domain == G_DBUS_ERROR && (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
                                           error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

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
  if (!sessionBusPresent()) return {.outcome = SecretLookup::Outcome::absent};
  const CancelDeadline deadline(kSecretServiceTimeout);
  ErrorHolder failure;
  SecretValue* value = secret_password_lookup_binary_sync(
      itemSchema(), deadline.cancellable(), &failure.error, "service", service.c_str(), "account",
      account.c_str(), nullptr);
  if (failure.error != nullptr) {
    if (value != nullptr) secret_value_unref(value);
    return {.outcome = meansNoService(failure.error) ? SecretLookup::Outcome::absent
                                                     : SecretLookup::Outcome::unreachable};
  }
  if (value == nullptr) return {.outcome = SecretLookup::Outcome::none};
  gsize length = 0;
  const auto* data = reinterpret_cast<const std::uint8_t*>(secret_value_get(value, &length));
  SecretLookup found{.outcome = SecretLookup::Outcome::found,
                     .secret = base::Bytes(data, data + length)};
  secret_value_unref(value);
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
      secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                       static_cast<gssize>(secret.size()), "application/octet-stream");
  const gboolean stored = secret_password_store_binary_sync(
      itemSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, deadline.cancellable(),
      &failure.error, "service", service.c_str(), "account", account.c_str(), nullptr);
  secret_value_unref(value);
  return stored && failure.error == nullptr;
}

}  // namespace platform
