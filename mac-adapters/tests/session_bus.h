#ifndef TARVIK_MAC_ADAPTERS_TESTS_SESSION_BUS_H_
#define TARVIK_MAC_ADAPTERS_TESTS_SESSION_BUS_H_

// A test's own session bus: the bus variables set for one test, and a private message bus.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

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
class PrivateBus {
 public:
  explicit PrivateBus(const TemporaryFolder& folder) : socket_(folder.at("bus")) {
    const std::string config = folder.at("bus.conf");
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << socket_
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                             "<allow own=\"*\"/></policy>"
                             "</busconfig>";
    const std::string option = "--config-file=" + config;
    // The daemon prints its address once it listens: the socket file alone appears before
    // that, and a client connecting in between is refused.
    int ready[2];
    if (::pipe(ready) != 0) return;
    const std::string printAddress = "--print-address=" + std::to_string(ready[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
      ::execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nopidfile", option.c_str(),
               printAddress.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(ready[1]);
    pollfd answer{.fd = ready[0], .events = POLLIN, .revents = 0};
    char byte = 0;
    listening_ = pid_ > 0 && ::poll(&answer, 1, 5000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~PrivateBus() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  bool running() const { return listening_; }
  std::string address() const { return "unix:path=" + socket_; }

 private:
  std::string socket_;
  pid_t pid_ = -1;
  bool listening_ = false;
};

}  // namespace tarvik::testing

#endif  // TARVIK_MAC_ADAPTERS_TESTS_SESSION_BUS_H_
