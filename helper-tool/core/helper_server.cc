/*
 * Accepts connections on one thread and answers each on a detached thread, while run waits on
 * clock ticks for idleness. The open count ties them together: it holds back the accept loop at
 * the limit and keeps run and the destructor from finishing while a connection thread still uses
 * the server. Stopping sets a flag, then wakes the condition, the poll and the clock.
 */
#include "helper-tool/core/helper_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <string>
#include <variant>

#include "platform/helper_socket/frame.h"

namespace tarvik::helper {

HelperServer::HelperServer(HelperServerSetup setup)
    : setup_(std::move(setup)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  // A connection that goes away between poll and accept must not block the accept loop.
  ::fcntl(setup_.listener, F_SETFL, ::fcntl(setup_.listener, F_GETFL) | O_NONBLOCK);
}

HelperServer::~HelperServer() {
  stop();
  if (acceptor_.joinable()) acceptor_.join();
  waitForConnections();
}

int HelperServer::run() {
  acceptor_ = std::thread([this] { acceptLoop(); });
  while (setup_.clock->nextTick(kTickInterval)) {
    const auto idle = activity_.idleTime(setup_.clock->now());
    // With the last activity at 12 s, a tick at 70 s sees 58 and goes on; the one at 80 s sees 68
    // and ends the loop.
    if (idle && *idle > kIdleLimit) break;
  }
  stop();
  // Joined first, so no new connection can raise the count while the open ones are awaited.
  acceptor_.join();
  waitForConnections();
  return 0;
}

void HelperServer::stop() {
  {
    base::MutexLock lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  const std::uint64_t one = 1;
  // The eventfd is never read, so it stays readable and a poll that starts after stop returns at
  // once.
  [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
  setup_.clock->interrupt();
}

void HelperServer::acceptLoop() {
  for (;;) {
    {
      base::MutexLock lock(mutex_);
      while (!stopping_ && open_ >= kMaxConnections) lock.wait(changed_);
      if (stopping_) return;
    }
    std::array<pollfd, 2> watched{pollfd{.fd = setup_.listener, .events = POLLIN, .revents = 0},
                                  pollfd{.fd = wake_.get(), .events = POLLIN, .revents = 0}};
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[1].revents != 0) return;
    platform::UniqueFd connection(
        ::accept4(setup_.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!connection) continue;
    {
      base::MutexLock lock(mutex_);
      ++open_;
    }
    std::thread([this, connection = std::move(connection)]() mutable {
      serve(std::move(connection));
      // Notified under the lock, so the server cannot be destroyed between the count reaching zero
      // and the notify.
      base::MutexLock lock(mutex_);
      --open_;
      changed_.notify_all();
    }).detach();
  }
}

void HelperServer::serve(platform::UniqueFd connection) {
  if (!setup_.callerCheck(connection.get())) return;
  activity_.begin(setup_.clock->now());
  auto request = platform::readFrame(connection.get(), platform::deadlineIn(setup_.readLimit));
  if (const auto* bytes = std::get_if<std::string>(&request)) {
    const int socket = connection.get();
    const std::string reply =
        answerRequest(*bytes, setup_.services, [socket] { return !platform::peerHasGone(socket); });
    platform::writeFrame(connection.get(), reply, platform::deadlineIn(setup_.readLimit));
  }
  activity_.end(setup_.clock->now());
}

void HelperServer::waitForConnections() {
  base::MutexLock lock(mutex_);
  while (open_ != 0) lock.wait(changed_);
}

}  // namespace tarvik::helper
