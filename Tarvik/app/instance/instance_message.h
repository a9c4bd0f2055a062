#ifndef TARVIK_TARVIK_APP_INSTANCE_INSTANCE_MESSAGE_H_
#define TARVIK_TARVIK_APP_INSTANCE_INSTANCE_MESSAGE_H_

// What a second launch tells the running instance, and its answer. One message per
// connection, as lines of text: "tarvik-instance 1", "mac " and the Mac folder the launch
// chose, a "link " line for each link it was handed (none: a reopen), then "end".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

struct InstanceMessage {
  std::string macFolder;
  std::vector<std::string> links;  // empty for a reopen

  friend bool operator==(const InstanceMessage&, const InstanceMessage&) = default;
};

// A message past this size is refused unread.
inline constexpr std::size_t kInstanceMessageLimit = 64 * 1024;

// The answers: the message was taken, or the running instance watches another Mac.
inline constexpr std::string_view kInstanceTaken = "taken\n";
inline constexpr std::string_view kInstanceOtherMac = "other-mac\n";

// Links holding a line break or a NUL cannot be sent and are left out (no scan link holds one).
std::string encodeInstanceMessage(const InstanceMessage& message);

// Whether `bytes` hold a whole message so far (its "end" line).
bool instanceMessageComplete(std::string_view bytes);

// Nothing for anything but one whole message within the size limit.
std::optional<InstanceMessage> decodeInstanceMessage(std::string_view bytes);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_INSTANCE_INSTANCE_MESSAGE_H_
