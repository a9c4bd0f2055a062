// Extensions of a Firefox profile: extensions/<id>.xpi, named from extensions.json.

#include <optional>
#include <string>

#include "RimvaleCore/leftovers/extension_profiles.h"
#include "RimvaleCore/leftovers/json_members.h"

namespace rimvale {
namespace {

// The "addons" list of the profile's extensions.json; null when it is not an array of objects.
std::optional<base::Json> addOnList(const ItemPath& profile, const FileSystem& fs) {
  // A profile without a readable state file still has its extensions listed; they then go by their
  // ids.
  std::optional<base::Json> state = fs.json(profile.appending("extensions.json"));
  if (!state) return std::nullopt;
  const base::Json* addOns = member(*state, "addons");
  // One element that is no object rejects the whole list, so every extension of the profile falls
  // back to its id as name.
  if (addOns == nullptr || !isArrayOfObjects(*addOns)) return std::nullopt;
  // Returns a copy, because `addOns` points into `state`, which ends with this function.
  return *addOns;
}

// The first entry whose "id" text equals `id` wins. An entry without a text "id" is passed over,
// since an absent value equals no string. The pointer leads into `addOns`, so the caller must keep
// that list alive while using it.
const base::Json* entryOf(const std::string& id, const std::optional<base::Json>& addOns) {
  if (!addOns) return nullptr;
  for (const base::Json& entry : *addOns) {
    if (stringMember(entry, "id") == id) return &entry;
  }
  return nullptr;
}

std::optional<BrowserExtension> firefoxExtension(const ItemPath& profile, const Node& child,
                                                 const std::optional<base::Json>& addOns,
                                                 const FileSystem& fs) {
  const std::string file = child.path.name();
  constexpr std::string_view kEnding = ".xpi";
  if (!file.ends_with(kEnding)) return std::nullopt;
  const std::string id = file.substr(0, file.size() - kEnding.size());
  BrowserExtension extension{.browser = Browser::firefox,
                             .id = id,
                             .name = id,
                             .version = "",
                             .paths = {child.path},
                             .profiles = {profile.name()},
                             .size = fs.size(child.path)};
  if (const base::Json* entry = entryOf(id, addOns)) {
    if (const base::Json* locale = objectMember(*entry, "defaultLocale")) {
      // The id stays as the name when the locale has no text "name".
      extension.name = stringMember(*locale, "name").value_or(id);
    }
    extension.version = stringMember(*entry, "version").value_or("");
  }
  return extension;
}

}  // namespace

std::vector<BrowserExtension> firefoxExtensions(const ItemPath& profile, const FileSystem& fs) {
  // Read once, before the loop, so the state file is not parsed again for each extension.
  const std::optional<base::Json> addOns = addOnList(profile, fs);
  std::vector<BrowserExtension> found;
  for (const Node& child : fs.children(profile.appending("extensions"))) {
    if (auto extension = firefoxExtension(profile, child, addOns, fs)) {
      found.push_back(std::move(*extension));
    }
  }
  return found;
}

}  // namespace rimvale
