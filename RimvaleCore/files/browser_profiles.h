#ifndef TARVIK_RIMVALECORE_FILES_BROWSER_PROFILES_H_
#define TARVIK_RIMVALECORE_FILES_BROWSER_PROFILES_H_

#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/browser.h"

namespace rimvale {

// The folder that holds one folder per profile, for each browser in the order of
// `allCases<Browser>()`, below the home's "Library/Application Support" in the home's own letter
// case. Worked out from `roots.home` alone, on the text: a browser that is not installed still
// has its folder.
std::vector<std::pair<Browser, ItemPath>> profileFolders(const Roots& roots);

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_BROWSER_PROFILES_H_
