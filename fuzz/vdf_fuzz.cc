// Feeds arbitrary bytes to the reader of Steam's manifests, as they come and as the manifest
// reader repairs them. Of a valid UTF-8 text every key is already lower case and every value is
// a piece of the text itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RimvaleCore/leftovers/vdf.h"
#include "base/text.h"
#include "base/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rimvale::VDF::parse(bytes);
  const std::string text = base::repairUtf8(bytes);
  for (const auto& [key, value] : rimvale::VDF::parse(text)) {
    if (base::lowercased(key) != key) std::abort();
    if (text.find(value) == std::string::npos) std::abort();
  }
  return 0;
}
