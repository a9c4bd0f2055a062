/*
 * Carries out one request and reply with the helper under a single deadline. `exchangeWithHelper`
 * connects, checks the server's uid, writes the request frame and reads the reply frame. The first
 * failure becomes a text for the log, except that a connection closed during the write still leads
 * on to the read. The deadline is fixed before connecting, so time spent on a full backlog is
 * taken from what is left for the frames.
 */
#include "platform/helper_socket/helper_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/helper_socket/frame.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

constexpr int kConnectRetryMilliseconds = 10;

// The `tooLong` text speaks of the reply, so `exchangeWithHelper` words a request over the limit
// itself and does not pass it here.
std::string frameFailureText(const FrameFailure& failure) {
  switch (failure.kind) {
    case FrameFailure::Kind::closed:
      return "the helper closed the connection";
    case FrameFailure::Kind::tooLong:
      return "the helper's reply is too long";
    case FrameFailure::Kind::timedOut:
      return "no answer";
    case FrameFailure::Kind::system:
      break;
  }
  return systemErrorText(failure.error);
}

// A connected socket, or the failure's text. A full backlog (EAGAIN) is tried again until the
// deadline.
std::variant<UniqueFd, std::string> connectTo(const std::string& path, FrameDeadline deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // `>=` keeps a byte for the NUL copied below: Linux's 108-byte `sun_path` takes paths of up to
  // 107 bytes.
  if (path.size() >= sizeof(address.sun_path)) return systemErrorText(ENAMETOOLONG);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket) return systemErrorText(errno);
  while (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
         0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return systemErrorText(errno);
    // Looked at only after a failed attempt, so even a timeout of 0 tries once. The `poll` without
    // descriptors is a plain sleep: after EAGAIN a Unix socket has no connect under way whose end
    // could be awaited.
    if (std::chrono::steady_clock::now() >= deadline) return std::string("no answer");
    ::poll(nullptr, 0, kConnectRetryMilliseconds);
  }
  return socket;
}

// SO_PEERCRED gives the credentials the kernel recorded when the server began to listen, not
// something the peer sends.
std::optional<std::string> checkServer(int socket, uid_t serverUID) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    return systemErrorText(errno);
  }
  if (credentials.uid != serverUID) return std::string("the helper is not root's");
  return std::nullopt;
}

}  // namespace

std::string helperSocketPath(std::string_view machService) {
  return std::string(kHelperSocketFolder) + std::string(machService);
}

std::variant<std::string, HelperExchangeFailure> exchangeWithHelper(const std::string& socketPath,
                                                                    std::string_view request,
                                                                    double timeout,
                                                                    uid_t serverUID) {
  const auto deadline = deadlineIn(timeout);
  auto connected = connectTo(socketPath, deadline);
  if (auto* failure = std::get_if<std::string>(&connected)) {
    return HelperExchangeFailure{std::move(*failure)};
  }
  const auto& socket = std::get<UniqueFd>(connected);
  // Stays ahead of the write, so that no part of the request goes to a server running under
  // another uid.
  if (auto refused = checkServer(socket.get(), serverUID)) {
    return HelperExchangeFailure{std::move(*refused)};
  }
  if (const auto failure = writeFrame(socket.get(), request, deadline)) {
    if (failure->kind == FrameFailure::Kind::tooLong) {
      return HelperExchangeFailure{"the request is too long"};
    }
    // A server that refuses the caller answers before reading a byte and closes, perhaps before
    // the request is written: its answer still waits in the socket.
    if (failure->kind != FrameFailure::Kind::closed) {
      return HelperExchangeFailure{frameFailureText(*failure)};
    }
  }
  // An answer sent before the server closed is returned like any other reply; telling a refusal
  // from a result is left to the caller.
  auto reply = readFrame(socket.get(), deadline);
  if (auto* failure = std::get_if<FrameFailure>(&reply)) {
    return HelperExchangeFailure{frameFailureText(*failure)};
  }
  return std::move(std::get<std::string>(reply));
}

}  // namespace platform
