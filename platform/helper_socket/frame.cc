/*
 * Sends and receives length-prefixed frames over a non-blocking socket. `writeFrame` and
 * `readFrame` handle the header and the size limit, and leave the bytes to `writeAll` and
 * `readExactly`, which loop over partial transfers. Before each transfer these wait in
 * `awaitSocket`, so one absolute deadline covers the whole frame, however many pieces it takes.
 * After a failure part of a frame may have gone through, so the stream may no longer stand at a
 * frame boundary.
 */
#include "platform/helper_socket/frame.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Waits until `socket` is ready for `events`; a failure when the deadline passes first.
std::optional<FrameFailure> awaitSocket(int socket, short events, FrameDeadline deadline) {
  while (true) {
    // Rounded up, so 0.3 ms left waits 1 ms instead of becoming 0 and timing out early. Worked out
    // anew each round, because a signal may have cut the last wait short.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return FrameFailure{.kind = FrameFailure::Kind::timedOut};
    pollfd watched{.fd = socket, .events = events, .revents = 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left));
    // An error or a hang-up also makes `poll` return more than 0; the caller's `send` or `recv`
    // then reports it.
    if (ready > 0) return std::nullopt;
    if (ready < 0 && errno != EINTR) return FrameFailure{FrameFailure::Kind::system, errno};
  }
}

FrameFailure failureOf(int error) {
  if (error == EPIPE || error == ECONNRESET) return {.kind = FrameFailure::Kind::closed};
  return {FrameFailure::Kind::system, error};
}

std::optional<FrameFailure> writeAll(int socket, std::string_view bytes, FrameDeadline deadline) {
  while (!bytes.empty()) {
    if (const auto failure = awaitSocket(socket, POLLOUT, deadline)) return failure;
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      // Being ready does not promise that the call succeeds; going round again waits anew under
      // the same deadline.
      if (errno == EAGAIN || errno == EINTR) continue;
      return failureOf(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return std::nullopt;
}

std::optional<FrameFailure> readExactly(int socket, char* into, std::size_t count,
                                        FrameDeadline deadline) {
  // A count of 0 must skip the loop: `recv` for 0 bytes may return 0, and an empty frame would
  // pass for a closed connection.
  while (count > 0) {
    if (const auto failure = awaitSocket(socket, POLLIN, deadline)) return failure;
    const ssize_t got = ::recv(socket, into, count, 0);
    if (got == 0) return FrameFailure{.kind = FrameFailure::Kind::closed};
    if (got < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return failureOf(errno);
    }
    into += got;
    count -= static_cast<std::size_t>(got);
  }
  return std::nullopt;
}

}  // namespace

std::optional<FrameFailure> writeFrame(int socket, std::string_view bytes, FrameDeadline deadline) {
  if (bytes.size() > kFrameLimit) return FrameFailure{.kind = FrameFailure::Kind::tooLong};
  const auto length = static_cast<std::uint32_t>(bytes.size());
  // Most significant byte first: a length of 300 becomes the bytes 0, 0, 1, 44.
  std::string frame{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                    static_cast<char>(length >> 8), static_cast<char>(length)};
  frame.append(bytes);
  return writeAll(socket, frame, deadline);
}

std::variant<std::string, FrameFailure> readFrame(int socket, FrameDeadline deadline) {
  std::array<unsigned char, 4> header{};
  if (const auto failure =
          readExactly(socket, reinterpret_cast<char*>(header.data()), header.size(), deadline)) {
    return *failure;
  }
  // Widened before shifting, since a byte of 128 or more shifted left by 24 does not fit an `int`.
  const std::size_t length = (std::size_t{header[0]} << 24) | (std::size_t{header[1]} << 16) |
                             (std::size_t{header[2]} << 8) | std::size_t{header[3]};
  // Has to come before the allocation, because the peer chose the length and four bytes can
  // declare almost 4 GiB.
  if (length > kFrameLimit) return FrameFailure{.kind = FrameFailure::Kind::tooLong};
  std::string bytes(length, '\0');
  if (const auto failure = readExactly(socket, bytes.data(), length, deadline)) return *failure;
  return bytes;
}

bool peerHasGone(int socket) {
  pollfd watched{.fd = socket, .events = POLLRDHUP, .revents = 0};
  while (::poll(&watched, 1, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // `poll` reports POLLHUP and POLLERR without being asked; with nothing to report, `revents` is
  // 0.
  return (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

FrameDeadline deadlineIn(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
             std::chrono::duration<double>(seconds));
}

std::string systemErrorText(int error) {
  // The returned pointer is used, not the buffer, because GNU `strerror_r` may return a static
  // string and leave the buffer untouched.
  std::array<char, 256> buffer{};
  return ::strerror_r(error, buffer.data(), buffer.size());
}

}  // namespace platform
