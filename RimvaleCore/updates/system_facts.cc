#include "RimvaleCore/updates/system_facts.h"

#include "RimvaleCore/updates/version_order.h"
#include "base/hash.h"

namespace rimvale {

SystemFacts SystemFacts::fromProductVersion(const std::optional<std::string>& productVersion) {
  std::vector<std::int64_t> parts = versionParts(productVersion.value_or(""));
  parts.resize(3, 0);
  return SystemFacts{.macOS = std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
                              std::to_string(parts[2]),
                     .arm = true};
}

SystemFacts SystemFacts::of(const FileSystem& fs, const Roots& roots) {
  const std::optional<base::PlistDictionary> info = fs.plist(roots.systemLibrary().appending(
      std::vector<std::string>{"CoreServices", "SystemVersion.plist"}));
  std::optional<std::string> version;
  if (info) {
    const auto entry = info->find("ProductVersion");
    if (entry != info->end() && entry->second.string()) version = *entry->second.string();
  }
  return fromProductVersion(version);
}

}  // namespace rimvale

std::size_t std::hash<rimvale::SystemFacts>::operator()(const rimvale::SystemFacts& facts) const {
  return base::hashAll(facts.macOS, facts.arm);
}
