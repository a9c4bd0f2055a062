// Feeds arbitrary bytes to the property-list reader, and whatever it reads through the XML
// writer and back: the second reading must write the same text as the first.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<base::PlistValue> value = base::parsePlist(bytes);
  if (!value) return 0;
  const std::optional<std::string> xml = base::xmlPlist(*value);
  if (!xml) return 0;
  const std::optional<base::PlistValue> again = base::parsePlist(*xml);
  if (!again || base::xmlPlist(*again) != xml) std::abort();
  return 0;
}
