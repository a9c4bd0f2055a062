/*
 * Takes the leading whole number of the Mac's product version, with 0 standing for unknown.
 */
#include "mac-adapters/mac/system_version.h"

#include <charconv>

#include "RimvaleCore/files/system_version.h"

namespace tarvik {

int macMajorVersion(const rimvale::FileSystem& fs, const rimvale::ItemPath& base) {
  const std::optional<std::string> version = rimvale::macProductVersion(fs, base);
  if (!version) return 0;
  int major = 0;
  const auto [end, error] =
      std::from_chars(version->data(), version->data() + version->size(), major);
  // A number too large for an int is an error here, and "-3" parses but is negative; both give 0.
  if (error != std::errc() || end == version->data() || major < 0) return 0;
  return major;
}

}  // namespace tarvik
