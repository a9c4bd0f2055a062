/*
 * Turns an instance message into lines of text and back. Encoder and decoder share the same line
 * constants, so changing one alters both directions at once and breaks exchange with a program
 * that still has the old text. The completeness test looks only at the tail of the bytes; whether
 * the whole is well formed is left to the decoder.
 */
#include "Tarvik/app/instance/instance_message.h"

namespace tarvik {

namespace {

constexpr std::string_view kHello = "tarvik-instance 1\n";
constexpr std::string_view kMacLine = "mac ";
constexpr std::string_view kLinkLine = "link ";
constexpr std::string_view kEnd = "end\n";

bool sendable(std::string_view text) {
  return text.find('\n') == std::string_view::npos && text.find('\0') == std::string_view::npos;
}

}  // namespace

std::string encodeInstanceMessage(const InstanceMessage& message) {
  std::string bytes(kHello);
  bytes += kMacLine;
  // An unsendable folder goes out as an empty name, because the decoder refuses a message without
  // a mac line.
  bytes += sendable(message.macFolder) ? message.macFolder : "";
  bytes += '\n';
  for (const std::string& link : message.links) {
    if (!sendable(link)) continue;
    bytes += kLinkLine;
    bytes += link;
    bytes += '\n';
  }
  bytes += kEnd;
  return bytes;
}

bool instanceMessageComplete(std::string_view bytes) {
  // Every message begins with its hello line, so its end follows a line break.
  return bytes.ends_with("\nend\n");
}

std::optional<InstanceMessage> decodeInstanceMessage(std::string_view bytes) {
  if (bytes.size() > kInstanceMessageLimit || !bytes.starts_with(kHello)) return std::nullopt;
  bytes.remove_prefix(kHello.size());
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  InstanceMessage message;
  bool sawMac = false;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    // The line keeps its break to compare with kEnd, the text drops it: "link a\n" gives end 6, a
    // line of 7 bytes and a text of 6.
    const std::string_view line = bytes.substr(0, end + 1);
    bytes.remove_prefix(end + 1);
    const std::string_view text = line.substr(0, end);
    // Bytes after the end line, or an end before the mac line, refuse the whole message.
    if (line == kEnd) return bytes.empty() && sawMac ? std::optional(message) : std::nullopt;
    if (!sawMac) {
      if (!text.starts_with(kMacLine)) return std::nullopt;
      message.macFolder = std::string(text.substr(kMacLine.size()));
      sawMac = true;
    } else if (text.starts_with(kLinkLine)) {
      message.links.emplace_back(text.substr(kLinkLine.size()));
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace tarvik
