#ifndef TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_EXTENSION_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_EXTENSION_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/browser.h"

namespace rimvale {

// One extension of one browser, merged over the profiles that hold it. In lists it is known by
// its `id`, which is unique within one browser only.
struct BrowserExtension {
  Browser browser;
  std::string id;                     // the extension's folder name, or the .xpi name without it
  std::string name;                   // the id when no better name is known
  std::string version;                // empty when it cannot be read
  std::vector<ItemPath> paths;        // per profile: the extension folder or the .xpi file
  std::vector<std::string> profiles;  // the profile folders' names, parallel to `paths`
  std::optional<ItemPath> icon = {};  // an icon file inside one copy's version folder
  std::int64_t size = 0;              // every path's size, summed

  // The first path and profile; the lists must not be empty.
  const ItemPath& path() const { return paths.front(); }
  const std::string& profile() const { return profiles.front(); }

  friend bool operator==(const BrowserExtension&, const BrowserExtension&) = default;
};

}  // namespace rimvale

// The eight fields in order; the icon as a presence flag and its path.
template <>
struct std::hash<rimvale::BrowserExtension> {
  std::size_t operator()(const rimvale::BrowserExtension& extension) const;
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_EXTENSION_H_
