#ifndef TARVIK_MAC_ADAPTERS_TESTS_HELPER_TEST_SERVER_H_
#define TARVIK_MAC_ADAPTERS_TESTS_HELPER_TEST_SERVER_H_

// A stand-in of TarvikHelper's socket for tests: listens on a Unix-domain socket at a path the
// test gives and hands each connection to the test's handler, one after the other, on a thread
// of its own.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/unique_fd.h"

namespace tarvik::helper_testing {

class HelperTestServer {
 public:
  using Handler = std::function<void(int connection)>;

  HelperTestServer(const std::string& path, Handler handler) : handler_(std::move(handler)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listening_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (::bind(listening_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
            0 ||
        ::listen(listening_.get(), 16) != 0) {
      ADD_FAILURE() << "cannot listen on " << path;
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~HelperTestServer() {
    stopping_ = true;
    thread_.join();
  }
  HelperTestServer(const HelperTestServer&) = delete;
  HelperTestServer& operator=(const HelperTestServer&) = delete;

 private:
  void serve() {
    // Once stopping, the connections already waiting are still served.
    while (true) {
      const bool stopping = stopping_;
      pollfd watched{.fd = listening_.get(), .events = POLLIN, .revents = 0};
      if (::poll(&watched, 1, stopping ? 0 : 20) <= 0) {
        if (stopping) return;
        continue;
      }
      const platform::UniqueFd connection(
          ::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (connection) handler_(connection.get());
    }
  }

  Handler handler_;
  platform::UniqueFd listening_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace tarvik::helper_testing

#endif  // TARVIK_MAC_ADAPTERS_TESTS_HELPER_TEST_SERVER_H_
