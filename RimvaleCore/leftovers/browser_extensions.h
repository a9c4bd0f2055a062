#ifndef TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_EXTENSIONS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_EXTENSIONS_H_

#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/browser.h"

namespace rimvale::BrowserExtensions {

// Whether `path` is one extension item in one of the browsers' data folders: exactly
// profile/Extensions/item below the folder, or profile/extensions/name.xpi for Firefox.
bool isExtensionItem(const ItemPath& path,
                     const std::vector<std::pair<Browser, ItemPath>>& dataFolders);

}  // namespace rimvale::BrowserExtensions

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_EXTENSIONS_H_
