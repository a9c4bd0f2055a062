#ifndef TARVIK_MAC_ADAPTERS_TESTS_SESSION_BUS_H_
#define TARVIK_MAC_ADAPTERS_TESTS_SESSION_BUS_H_

// A test's own session bus: the bus variables set for one test, and a private message bus.

#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/testing/private_bus.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik::testing {

using platform::testing::TemporaryFolder;

// Sets the session's bus variables for one test and puts them back afterwards.
class SessionBus {
 public:
  SessionBus(const char* address, const std::string& runtime)
      : address_(saved("DBUS_SESSION_BUS_ADDRESS")), runtime_(saved("XDG_RUNTIME_DIR")) {
    set("DBUS_SESSION_BUS_ADDRESS", address ? std::optional<std::string>(address) : std::nullopt);
    set("XDG_RUNTIME_DIR", runtime);
  }
  ~SessionBus() {
    set("DBUS_SESSION_BUS_ADDRESS", address_);
    set("XDG_RUNTIME_DIR", runtime_);
  }

 private:
  static std::optional<std::string> saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  std::optional<std::string> address_;
  std::optional<std::string> runtime_;
};

// A message bus of the test's own, on which no service can be started.
using platform::testing::PrivateBus;

}  // namespace tarvik::testing

#endif  // TARVIK_MAC_ADAPTERS_TESTS_SESSION_BUS_H_
