/*
 * Reads one plist below the given base folder and returns one text value from it; an unreadable
 * file, an absent key and a value that is not a string all give the same empty answer.
 */
#include "RimvaleCore/files/system_version.h"

namespace rimvale {

std::optional<std::string> macProductVersion(const FileSystem& fs, const ItemPath& base) {
  const std::optional<base::PlistDictionary> info = fs.plist(base.appending(
      std::vector<std::string>{"System", "Library", "CoreServices", "SystemVersion.plist"}));
  if (!info) return std::nullopt;
  const auto version = info->find("ProductVersion");
  if (version == info->end() || !version->second.string()) return std::nullopt;
  return *version->second.string();
}

}  // namespace rimvale
