#ifndef TARVIK_MAC_ADAPTERS_TESTS_SESSION_BUS_H_
#define TARVIK_MAC_ADAPTERS_TESTS_SESSION_BUS_H_

// A test's own session bus: the bus variables set for one test, and a private message bus.

#include <optional>
#include <string>

#include "platform/testing/private_bus.h"
#include "platform/tests/temporary_folder.h"
#include "testing/scoped_env.h"

namespace tarvik::testing {

using platform::testing::TemporaryFolder;

// Sets the session's bus variables for one test and puts them back afterwards.
class SessionBus {
 public:
  SessionBus(const char* address, const std::string& runtime)
      : address_("DBUS_SESSION_BUS_ADDRESS",
                 address ? std::optional<std::string>(address) : std::nullopt),
        runtime_("XDG_RUNTIME_DIR", runtime) {}

 private:
  ScopedEnv address_;
  ScopedEnv runtime_;
};

// A message bus of the test's own, on which no service can be started.
using platform::testing::PrivateBus;

}  // namespace tarvik::testing

#endif  // TARVIK_MAC_ADAPTERS_TESTS_SESSION_BUS_H_
