// Feeds arbitrary bytes to the helper's socket as a peer would send them: the frame reader
// takes one frame off a connected socket pair, and its payload goes to the decoders of the
// helper's requests and replies. A frame that is read must hold exactly the bytes its header
// announces and must come back unchanged through the frame writer; a request or reply that
// decodes must come back unchanged from its JSON form.

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"
#include "fuzz/json_round_trip.h"
#include "platform/helper_socket/frame.h"

namespace {

// A connected pair of non-blocking stream sockets, closed when it goes.
struct SocketPair {
  int ends[2] = {-1, -1};
  SocketPair() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0) std::abort();
  }
  ~SocketPair() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
};

std::size_t announcedLength(std::string_view bytes) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(bytes[i]);
  return length;
}

// The frame the reader takes from a peer that sent `bytes` and then closed its side.
std::variant<std::string, platform::FrameFailure> frameSent(std::string_view bytes) {
  SocketPair pair;
  while (!bytes.empty()) {
    const ssize_t sent = ::send(pair.ends[0], bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) break;  // the socket's buffer is full: the rest is never sent
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  ::shutdown(pair.ends[0], SHUT_WR);
  return platform::readFrame(pair.ends[1], platform::deadlineIn(5));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = frameSent(bytes);
  if (const auto* payload = std::get_if<std::string>(&read)) {
    if (size < 4 || announcedLength(bytes) != payload->size() ||
        bytes.substr(4, payload->size()) != *payload) {
      std::abort();
    }
    SocketPair pair;
    if (platform::writeFrame(pair.ends[0], *payload, platform::deadlineIn(5))) std::abort();
    if (platform::readFrame(pair.ends[1], platform::deadlineIn(5)) != read) std::abort();
    fuzzing::checkJsonRoundTrip<tarvik::RootHelperRequest>(*payload);
    fuzzing::checkJsonRoundTrip<tarvik::RootHelperReply>(*payload);
  } else if (std::get<platform::FrameFailure>(read).kind == platform::FrameFailure::Kind::tooLong) {
    if (announcedLength(bytes) <= platform::kFrameLimit) std::abort();
  }
  return 0;
}
