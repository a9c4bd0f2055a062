#include "rimvale-adapters/helper/helper_host.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <condition_variable>
#include <thread>

#include "base/mutex.h"
#include "platform/helper_socket/frame.h"
#include "platform/unique_fd.h"

namespace rimvale {
namespace {

constexpr int kPollMilliseconds = 100;

// The connections under way, at most a limit of them.
class Slots {
 public:
  explicit Slots(int limit) : limit_(limit), free_(limit) {}
  // Waits for a free slot; false when `stop` is asked first.
  bool take(const std::stop_token& stop) {
    base::MutexLock guard(lock_);
    while (free_ == 0) {
      if (stop.stop_requested()) return false;
      guard.waitFor(freed_, std::chrono::milliseconds(kPollMilliseconds));
    }
    --free_;
    return true;
  }
  // The last thing a connection does: after it, the connection touches nothing shared.
  void give() {
    const base::MutexLock guard(lock_);
    ++free_;
    freed_.notify_all();
  }
  // Waits until every slot is free again.
  void drain() {
    base::MutexLock guard(lock_);
    while (free_ != limit_) guard.wait(freed_);
  }

 private:
  base::Mutex lock_;
  std::condition_variable freed_;
  const int limit_;
  int free_ TARVIK_GUARDED_BY(lock_);
};

void answer(const platform::UniqueFd& connection, const platform::PeerRule& callers,
            const HelperService& service, double readSeconds) {
  const auto deadline = platform::deadlineIn(readSeconds);
  if (!platform::isAllowedPeer(connection.get(), callers)) {
    platform::writeFrame(connection.get(),
                         HelperReply{.refusal = HelperRefusal::callerRejected}.toWire(), deadline);
    return;
  }
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return;
  const auto frame = platform::readFrame(connection.get(), deadline);
  const auto* wire = std::get_if<std::string>(&frame);
  if (wire == nullptr) return;
  const auto request = HelperRequest::fromWire(*wire);
  const HelperReply reply =
      request ? service.handle(*request, peer.uid) : HelperReply{.refusal = HelperRefusal::failed};
  platform::writeFrame(connection.get(), reply.toWire(), deadline);
}

}  // namespace

void serveHelper(int listener, const platform::PeerRule& callers, const HelperService& service,
                 std::stop_token stop, HelperHostLimits limits) {
  Slots slots(limits.connections);
  while (!stop.stop_requested()) {
    pollfd waiting{.fd = listener, .events = POLLIN, .revents = 0};
    const int ready = ::poll(&waiting, 1, kPollMilliseconds);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    // A listener that is closed or not listening never has a connection: it would only spin.
    if ((waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
    if (!slots.take(stop)) break;
    platform::UniqueFd connection(
        ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!connection) {
      slots.give();
      continue;
    }
    std::thread([&slots, &callers, &service, readSeconds = limits.readSeconds,
                 connection = std::move(connection)]() mutable {
      answer(connection, callers, service, readSeconds);
      connection.reset();
      slots.give();
    }).detach();
  }
  slots.drain();
}

}  // namespace rimvale
