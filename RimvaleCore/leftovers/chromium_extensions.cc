// Extensions of a Chromium-type profile: Extensions/<id>/<version>/manifest.json.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "RimvaleCore/leftovers/extension_profiles.h"
#include "RimvaleCore/leftovers/json_members.h"
#include "base/number_text.h"
#include "base/text.h"

namespace rimvale {
namespace {

// Whether a settings member is set: JSON true, or a number equal to 1.
bool isSet(const base::Json* value) {
  // Null counts as not set, and so does a string such as "true".
  if (value == nullptr) return false;
  if (value->is_boolean()) return value->get<bool>();
  return value->is_number() && value->get<double>() == 1.0;
}

// External, component and other installs the browser makes itself: locations 5, 7, 9 and 10.
bool isBuiltInLocation(const base::Json* location) {
  if (location == nullptr || !location->is_number()) return false;
  // Drops the fraction, so 5.9 counts as 5. The comparison stays in floating point because casting
  // a huge number from the file to an integer would be undefined.
  const double whole = std::trunc(location->get<double>());
  return whole == 5 || whole == 7 || whole == 9 || whole == 10;
}

// One mark is enough to leave the extension out.
bool isSkipped(const base::Json& settings) {
  return isBuiltInLocation(member(settings, "location")) ||
         isSet(member(settings, "was_installed_by_default")) ||
         isSet(member(settings, "was_installed_by_oem"));
}

// The ids that the profile's preference files mark as not the user's own.
std::set<std::string> skipSet(const ItemPath& profile, const FileSystem& fs) {
  std::set<std::string> skipped;
  // The marks of both files add up: an id marked in either one is skipped, and a file that cannot
  // be read leaves the other's marks in force.
  for (const char* file : {"Preferences", "Secure Preferences"}) {
    const std::optional<base::Json> preferences = fs.json(profile.appending(file));
    if (!preferences) continue;
    const base::Json* extensions = objectMember(*preferences, "extensions");
    const base::Json* settings = extensions ? objectMember(*extensions, "settings") : nullptr;
    if (settings == nullptr) continue;
    for (const auto& [id, entry] : settings->items()) {
      if (isSkipped(entry)) skipped.insert(id);
    }
  }
  return skipped;
}

// The last folder inside the extension folder, in listing order.
std::optional<ItemPath> versionFolder(const ItemPath& extension, const FileSystem& fs) {
  std::optional<ItemPath> last;
  for (const Node& child : fs.children(extension)) {
    // Each folder replaces the one before, so listing order decides and version numbers are not
    // compared: if "9.0" is listed after "10.0", "9.0" is used.
    if (child.kind == Node::Kind::folder) last = child.path;
  }
  return last;
}

// Whether `path` names a file of the version folder reached without a link or a dot part.
bool isOwnFile(const ItemPath& path, const ItemPath& version, const FileSystem& fs) {
  // The path may be built from text in the manifest, such as an icon named "../../x.png". These
  // tests therefore come before the node is looked up, and a path that leaves the version folder
  // is turned down.
  if (!path.isInside(version) || path.hasDotParts() || fs.linkOnTheWay(path)) return false;
  const std::optional<Node> node = fs.node(path);
  return node && node->kind == Node::Kind::file;
}

// A locale name that stays one component when appended to a path.
bool isPlainComponent(const std::string& text) {
  // A slash would add further components, and "." or ".." would point at another folder than one
  // inside _locales.
  return !text.empty() && containsNoSlash(text) && text != "." && text != "..";
}

// The text of the "__MSG_key__" message in the manifest's default locale (else "en").
std::optional<std::string> message(const std::string& key, const base::Json& manifest,
                                   const ItemPath& version, const FileSystem& fs) {
  const std::string locale = stringMember(manifest, "default_locale").value_or("en");
  if (!isPlainComponent(locale)) return std::nullopt;
  const ItemPath file = version.appending({"_locales", locale, "messages.json"});
  if (!isOwnFile(file, version, fs)) return std::nullopt;
  const std::optional<base::Json> messages = fs.json(file);
  if (!messages || !messages->is_object()) return std::nullopt;
  for (const auto& [entryKey, entry] : messages->items()) {
    // Keys are compared ignoring case, and the first that fits ends the search, even when its
    // entry has no message text.
    if (base::equalIgnoringCase(entryKey, key)) return stringMember(entry, "message");
  }
  return std::nullopt;
}

std::string extensionName(const std::string& id, const base::Json& manifest,
                          const ItemPath& version, const FileSystem& fs) {
  const std::string name = stringMember(manifest, "name").value_or(id);
  constexpr std::string_view kHead = "__MSG_", kTail = "__";
  if (!name.starts_with(kHead) || !name.ends_with(kTail)) return name;
  // The head has 6 characters and the tail 2, so "__MSG_appName__" with 15 leaves 7, "appName". In
  // "__MSG__" the two overlap and it passes both tests with only 7 characters; the size check then
  // gives 0, where the unsigned subtraction would wrap.
  const std::size_t inner =
      name.size() >= kHead.size() + kTail.size() ? name.size() - kHead.size() - kTail.size() : 0;
  // A failed look-up falls back to the id, so the raw placeholder is not shown as a name.
  return message(name.substr(kHead.size(), inner), manifest, version, fs).value_or(id);
}

// The largest numbered icon that is a file of the version folder.
std::optional<ItemPath> icon(const base::Json& manifest, const ItemPath& version,
                             const FileSystem& fs) {
  const base::Json* icons = objectMember(manifest, "icons");
  if (icons == nullptr) return std::nullopt;
  std::vector<std::pair<std::int64_t, std::string>> candidates;
  for (const auto& [key, value] : icons->items()) {
    // One value that is not a string rejects the whole icon list, while a key that is not a
    // decimal number only loses its own entry below.
    if (!value.is_string()) return std::nullopt;
    if (const auto size = base::strictDecimal(key)) {
      candidates.emplace_back(*size, value.get<std::string>());
    }
  }
  // Sorts by number, largest first: 16, 128 and 48 become 128, 48, 16, where descending text order
  // would put 48 ahead of 128. Equal sizes keep the order they were read in.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [size, file] : candidates) {
    const ItemPath path = version.appending(file);
    // When the largest icon is not a usable file, the next smaller one gets its turn.
    if (isOwnFile(path, version, fs)) return path;
  }
  return std::nullopt;
}

std::optional<BrowserExtension> chromiumExtension(Browser browser, const ItemPath& profile,
                                                  const Node& child,
                                                  const std::set<std::string>& skipped,
                                                  const FileSystem& fs) {
  if (child.kind != Node::Kind::folder) return std::nullopt;
  const std::string id = child.path.name();
  // Skipped ids drop out before their folders are listed or their manifests read.
  if (skipped.contains(id)) return std::nullopt;
  const std::optional<ItemPath> version = versionFolder(child.path, fs);
  if (!version) return std::nullopt;
  const std::optional<base::Json> manifest = fs.json(version->appending("manifest.json"));
  // Without a version folder and a manifest that is a JSON object there is no record; a missing
  // name, version or icon is tolerated.
  if (!manifest || !manifest->is_object()) return std::nullopt;
  // The path and the size are those of the whole extension folder, so every version in it counts,
  // though name, version and icon come from one. The single path and profile start the parallel
  // lists that merging extends.
  return BrowserExtension{.browser = browser,
                          .id = id,
                          .name = extensionName(id, *manifest, *version, fs),
                          .version = stringMember(*manifest, "version").value_or(""),
                          .paths = {child.path},
                          .profiles = {profile.name()},
                          .icon = icon(*manifest, *version, fs),
                          .size = fs.size(child.path)};
}

}  // namespace

std::vector<BrowserExtension> chromiumExtensions(Browser browser, const ItemPath& profile,
                                                 const FileSystem& fs) {
  // Built once for the profile, before the loop, so the preference files are not read again for
  // each extension.
  const std::set<std::string> skipped = skipSet(profile, fs);
  std::vector<BrowserExtension> found;
  for (const Node& child : fs.children(profile.appending("Extensions"))) {
    if (auto extension = chromiumExtension(browser, profile, child, skipped, fs)) {
      found.push_back(std::move(*extension));
    }
  }
  return found;
}

}  // namespace rimvale
