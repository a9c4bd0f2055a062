#ifndef TARVIK_PLATFORM_SECRETS_SECRET_SERVICE_H_
#define TARVIK_PLATFORM_SECRETS_SECRET_SERVICE_H_

#include <chrono>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace platform {

// Items of the desktop's Secret Service (the user's login keyring), reached over the session
// message bus. An item is named by two attributes, "service" and "account", and holds bytes.
//
// Where no session bus runs, nothing is asked at all and every request fails at once: no bus
// is started, and none is searched for beyond the session's address and its runtime folder.
// A request that the service does not answer within `kSecretServiceTimeout` is given up.
// Nothing here logs, and a secret is never shown in an error.

inline constexpr std::chrono::seconds kSecretServiceTimeout{10};

// Whether the session's bus can be reached without starting one: DBUS_SESSION_BUS_ADDRESS is
// set, or $XDG_RUNTIME_DIR holds its socket "bus".
bool sessionBusPresent();

// What a look-up found.
struct SecretLookup {
  enum class Outcome {
    found,        // the item exists; `secret` holds its bytes
    none,         // the service answered that there is no such item
    absent,       // no bus, or no Secret Service on it (none runs and none can be started)
    unreachable,  // a service is there but failed, or gave no answer in time
  };
  Outcome outcome;
  base::Bytes secret{};
};

SecretLookup findSecret(const std::string& service, const std::string& account);

// Adds a new item in the default collection, with `label` as its name; false when an item of
// this service and account exists already (it is left as it is), or on any failure.
bool addSecret(const std::string& service, const std::string& account, const std::string& label,
               const base::Bytes& secret);

}  // namespace platform

#endif  // TARVIK_PLATFORM_SECRETS_SECRET_SERVICE_H_
