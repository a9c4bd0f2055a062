// Feeds arbitrary bytes to the decoder of the messages a second launch sends the running
// instance. A message that decodes must be whole, and must come back unchanged through the
// encoder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Tarvik/app/instance/instance_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto message = tarvik::decodeInstanceMessage(bytes);
  if (!message) return 0;
  if (!tarvik::instanceMessageComplete(bytes)) std::abort();
  if (tarvik::decodeInstanceMessage(tarvik::encodeInstanceMessage(*message)) != message) {
    std::abort();
  }
  return 0;
}
