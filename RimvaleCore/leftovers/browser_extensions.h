#ifndef TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_EXTENSIONS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_EXTENSIONS_H_

#include <utility>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/browser.h"
#include "RimvaleCore/leftovers/browser_extension.h"
#include "RimvaleCore/leftovers/match.h"

namespace rimvale::BrowserExtensions {

// Whether `path` is one extension item in one of the browsers' data folders: exactly
// profile/Extensions/item below the folder, or profile/extensions/name.xpi for Firefox.
bool isExtensionItem(const ItemPath& path,
                     const std::vector<std::pair<Browser, ItemPath>>& dataFolders);

// Every extension the user installed in every browser, read afresh through `fs`: the browsers
// in their table order, each browser's extensions by id in byte order, one record per id with
// the profiles that hold it in listing order (name, version and icon from the first that has
// them, sizes summed without overflow).
//
// A profile is every folder in the browser's data folder. Chromium-type profiles list
// Extensions/<id>/<version>/manifest.json, reading the last version folder in listing order and
// passing over what the profile's "Preferences" or "Secure Preferences" mark as external,
// built in or installed by default. A "__MSG_key__" name is looked up in the version folder's
// _locales/<locale>/messages.json; a "default_locale" that is not one plain name, or a
// messages file reached through a link, leaves the id as the name, as every failed look-up
// does. Firefox profiles list extensions/<id>.xpi, named from the profile's extensions.json.
std::vector<BrowserExtension> scan(const Roots& roots, const FileSystem& fs);

// The extension as an app to remove: an unsigned identity "extension.<browser>.<id>" of source
// `browserExtension`, and one certain match per copy still on disk, in the order of `paths`.
// `extension` has at least one path, as every scanned record has.
Findings findings(const BrowserExtension& extension, const FileSystem& fs);

}  // namespace rimvale::BrowserExtensions

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_EXTENSIONS_H_
