#ifndef TARVIK_PLATFORM_TESTING_PRIVATE_BUS_H_
#define TARVIK_PLATFORM_TESTING_PRIVATE_BUS_H_

// A message bus of the test's own, never the machine's: a dbus-daemon with a session
// configuration that listens on a socket in a folder of the test's and lets every client own,
// reach and watch any name. It counts as running once the daemon has printed its address, which
// it does only once it listens: the socket file appears before that, and a client connecting in
// between is refused. Stopped when dropped.

#include <sys/types.h>

#include <string>

namespace platform::testing {

class PrivateBus {
 public:
  // Starts the daemon with its configuration and socket in `folder`, and waits up to five
  // seconds for it to listen.
  explicit PrivateBus(const std::string& folder);
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Whether the daemon listens; false when dbus-daemon is missing or did not answer in time.
  bool running() const { return !address_.empty(); }
  // The address it printed ("unix:path=...,guid=..."); empty when it is not running.
  const std::string& address() const { return address_; }

 private:
  pid_t daemon_ = -1;
  std::string address_;
};

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTING_PRIVATE_BUS_H_
