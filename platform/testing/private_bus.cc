/*
 * Runs a dbus-daemon as a child process and learns its address through a pipe. The constructor
 * writes the configuration, forks and waits for the address line; a failure on the way leaves the
 * address empty, which is what `running()` reports.
 */
#include "platform/testing/private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace platform::testing {
namespace {

constexpr int kListenMilliseconds = 5000;

// The address line the daemon prints on `fd`, once it listens; empty when it does not come.
std::string addressFrom(int fd) {
  std::string line;
  for (;;) {
    // The time limit starts anew for each byte. A closed pipe ends the wait at once with an empty
    // address.
    pollfd answer{.fd = fd, .events = POLLIN, .revents = 0};
    char byte = 0;
    if (::poll(&answer, 1, kListenMilliseconds) != 1 || ::read(fd, &byte, 1) != 1) return {};
    if (byte == '\n') return line;
    line += byte;
  }
}

}  // namespace

PrivateBus::PrivateBus(const std::string& folder) {
  const std::string config = folder + "/bus.conf";
  std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << folder
                        << "/bus</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow receive_sender=\"*\"/><allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>";
  // Made without close-on-exec, since the daemon inherits the write end and is told its number.
  int ready[2];
  if (::pipe(ready) != 0) return;
  const std::string configOption = "--config-file=" + config;
  const std::string printAddress = "--print-address=" + std::to_string(ready[1]);
  daemon_ = ::fork();
  if (daemon_ == 0) {
    ::close(ready[0]);
    ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
    ::execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nopidfile", configOption.c_str(),
             printAddress.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(ready[1]);
  // With the parent's write end closed, a daemon that fails to start shows as end of file, not as
  // a full timeout.
  if (daemon_ > 0) address_ = addressFrom(ready[0]);
  ::close(ready[0]);
}

// The guard matters: `daemon_` is -1 when no child was made, and kill(-1) would signal every
// process it may reach.
PrivateBus::~PrivateBus() {
  if (daemon_ <= 0) return;
  ::kill(daemon_, SIGTERM);
  ::waitpid(daemon_, nullptr, 0);
}

}  // namespace platform::testing
