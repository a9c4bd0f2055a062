// Feeds arbitrary bytes to the bookmark-data reader. A path it reads must be absolute, UTF-8
// and no longer than the bookmark it came from.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "RimvaleCore/apps/bookmark_data.h"
#include "base/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::string> path =
      rimvale::BookmarkData::path(base::Bytes(data, data + size));
  if (!path) return 0;
  if (!path->starts_with('/') || path->size() > size || !base::isValidUtf8(*path)) std::abort();
  return 0;
}
