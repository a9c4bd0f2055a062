/*
 * Gathers extensions from the browsers' profiles, merges copies by id and turns a merged record
 * into findings for removal. A scan goes from each data folder to its profile folders, hands each
 * profile to the Firefox or the Chromium reader, and folds the results into a map. The path test
 * works apart from this, on the shape of the path alone and without looking at the disk.
 */
#include "RimvaleCore/leftovers/browser_extensions.h"

#include <algorithm>
#include <map>
#include <string>

#include "RimvaleCore/files/browser_profiles.h"
#include "RimvaleCore/files/size_sum.h"
#include "RimvaleCore/leftovers/extension_profiles.h"
#include "RimvaleCore/leftovers/stand_in.h"
#include "base/hash.h"

namespace rimvale::BrowserExtensions {
namespace {

// `below` holds the components under the data folder. For Chrome, {"Default", "Extensions", "abc"}
// passes, while the Extensions folder itself (two parts) and a version folder (four) do not.
bool isItemBelow(Browser browser, const std::vector<std::string>& below) {
  if (below.size() != 3) return false;
  if (browser == Browser::firefox) return below[1] == "extensions" && below[2].ends_with(".xpi");
  return below[1] == "Extensions";
}

std::vector<BrowserExtension> profileExtensions(Browser browser, const ItemPath& profile,
                                                const FileSystem& fs) {
  if (browser == Browser::firefox) return firefoxExtensions(profile, fs);
  return chromiumExtensions(browser, profile, fs);
}

// Folds a later copy of the same extension into the first.
void absorb(BrowserExtension& first, BrowserExtension&& later) {
  // Paths and profiles must grow together, in the same order, because `findings` pairs them by
  // index.
  first.paths.insert(first.paths.end(), later.paths.begin(), later.paths.end());
  first.profiles.insert(first.profiles.end(), later.profiles.begin(), later.profiles.end());
  if (!first.icon) first.icon = std::move(later.icon);
  first.size = addSize(first.size, later.size);
}

// One browser's extensions, one record per id, by id in byte order.
std::vector<BrowserExtension> browserExtensions(Browser browser, const ItemPath& dataFolder,
                                                const FileSystem& fs) {
  std::map<std::string, BrowserExtension> byID;
  for (const Node& profile : fs.children(dataFolder)) {
    if (profile.kind != Node::Kind::folder) continue;
    for (BrowserExtension& copy : profileExtensions(browser, profile.path, fs)) {
      // Passes `copy` without moving it, so it is still whole to be folded in when the id is
      // already there.
      const auto [place, isNew] = byID.try_emplace(copy.id, copy);
      if (!isNew) absorb(place->second, std::move(copy));
    }
  }
  std::vector<BrowserExtension> merged;
  for (auto& [id, extension] : byID) merged.push_back(std::move(extension));
  return merged;
}

}  // namespace

bool isExtensionItem(const ItemPath& path,
                     const std::vector<std::pair<Browser, ItemPath>>& dataFolders) {
  for (const auto& [browser, base] : dataFolders) {
    const auto below = path.relative(base);
    // A path of the wrong shape for one base still gets tried against the others.
    if (below && isItemBelow(browser, *below)) return true;
  }
  return false;
}

std::vector<BrowserExtension> scan(const Roots& roots, const FileSystem& fs) {
  std::vector<BrowserExtension> all;
  for (const auto& [browser, dataFolder] : profileFolders(roots)) {
    std::vector<BrowserExtension> found = browserExtensions(browser, dataFolder, fs);
    std::move(found.begin(), found.end(), std::back_inserter(all));
  }
  return all;
}

Findings findings(const BrowserExtension& extension, const FileSystem& fs) {
  // The browser's raw text is part of the identifier because an id is unique within one browser
  // only: "abc" in Chrome becomes "extension.chrome.abc".
  AppIdentity identity = standInIdentity(
      extension.path(),
      "extension." + std::string(base::rawText(extension.browser)) + "." + extension.id,
      extension.name, AppSource::browserExtension);
  identity.version = extension.version;
  Findings result{.app = std::move(identity), .matches = {}, .refused = {}, .unreadable = {}};
  // Stops at the shorter list, so a record whose lists differ in length is not read past an end.
  const std::size_t copies = std::min(extension.paths.size(), extension.profiles.size());
  for (std::size_t i = 0; i < copies; ++i) {
    auto match =
        standInMatch(extension.paths[i], Kind::browserExtension,
                     Reason::extensionIn(extension.name, std::string(name(extension.browser)),
                                         extension.profiles[i]),
                     fs);
    if (match) result.matches.push_back(std::move(*match));
  }
  return result;
}

}  // namespace rimvale::BrowserExtensions

std::size_t std::hash<rimvale::BrowserExtension>::operator()(
    const rimvale::BrowserExtension& extension) const {
  // Mixes in all the fields equality compares; the browser goes in as text, independent of its
  // enum number.
  std::size_t seed = base::hashAll(std::string_view(base::rawText(extension.browser)), extension.id,
                                   extension.name, extension.version);
  base::hashList(seed, extension.paths);
  base::hashList(seed, extension.profiles);
  base::hashOptional(seed, extension.icon);
  base::hashCombine(seed, extension.size);
  return seed;
}
