#ifndef TARVIK_PLATFORM_HELPER_SOCKET_FRAME_H_
#define TARVIK_PLATFORM_HELPER_SOCKET_FRAME_H_

// The framing of the helper's socket, for both of its sides: a 4-byte big-endian length, then
// that many bytes. One request frame and one reply frame make a connection's whole exchange.
// Each works on a non-blocking connected stream socket against one deadline.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// Frames longer than this are refused, a declared length before any of its bytes are read.
inline constexpr std::size_t kFrameLimit = 65536;

using FrameDeadline = std::chrono::steady_clock::time_point;

// Why a frame did not go through.
struct FrameFailure {
  enum class Kind {
    closed,    // the peer closed the connection (or reset it) before the whole frame
    tooLong,   // the frame is, or declares to be, longer than kFrameLimit
    timedOut,  // the deadline passed
    system,    // another error of the socket; `error` says which
  };
  Kind kind;
  int error = 0;  // errno, for `system`

  friend bool operator==(const FrameFailure&, const FrameFailure&) = default;
};

// Writes one frame with MSG_NOSIGNAL, so a peer that went away never raises SIGPIPE.
std::optional<FrameFailure> writeFrame(int socket, std::string_view bytes, FrameDeadline deadline);

// Reads one frame.
std::variant<std::string, FrameFailure> readFrame(int socket, FrameDeadline deadline);

// Whether the peer of the connected socket has closed its end, or the connection is broken:
// what a side waiting for a reply would never do. Looks without waiting and reads nothing.
bool peerHasGone(int socket);

// The deadline `seconds` from now.
FrameDeadline deadlineIn(double seconds);

// The system's text for an errno value, such as "Connection refused".
std::string systemErrorText(int error);

}  // namespace platform

#endif  // TARVIK_PLATFORM_HELPER_SOCKET_FRAME_H_
