#include "mac-adapters/mac/system_version.h"

#include <charconv>

namespace tarvik {

std::optional<std::string> macProductVersion(const rimvale::FileSystem& fs,
                                             const rimvale::ItemPath& base) {
  const std::optional<base::PlistDictionary> info = fs.plist(base.appending(
      std::vector<std::string>{"System", "Library", "CoreServices", "SystemVersion.plist"}));
  if (!info) return std::nullopt;
  const auto version = info->find("ProductVersion");
  if (version == info->end() || !version->second.string()) return std::nullopt;
  return *version->second.string();
}

int macMajorVersion(const rimvale::FileSystem& fs, const rimvale::ItemPath& base) {
  const std::optional<std::string> version = macProductVersion(fs, base);
  if (!version) return 0;
  int major = 0;
  const auto [end, error] =
      std::from_chars(version->data(), version->data() + version->size(), major);
  if (error != std::errc() || end == version->data() || major < 0) return 0;
  return major;
}

}  // namespace tarvik
