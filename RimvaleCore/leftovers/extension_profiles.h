#ifndef TARVIK_RIMVALECORE_LEFTOVERS_EXTENSION_PROFILES_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_EXTENSION_PROFILES_H_

// The readers of one browser profile's extensions, one record per extension found, each with
// that profile alone; `BrowserExtensions::scan` merges them.

#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/browser.h"
#include "RimvaleCore/leftovers/browser_extension.h"

namespace rimvale {

// The extensions of a Chromium-type profile (every browser but Firefox), in listing order.
std::vector<BrowserExtension> chromiumExtensions(Browser browser, const ItemPath& profile,
                                                 const FileSystem& fs);
// The extensions of a Firefox profile, in listing order.
std::vector<BrowserExtension> firefoxExtensions(const ItemPath& profile, const FileSystem& fs);

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_EXTENSION_PROFILES_H_
