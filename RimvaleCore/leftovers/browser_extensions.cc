#include "RimvaleCore/leftovers/browser_extensions.h"

namespace rimvale::BrowserExtensions {
namespace {

bool isItemBelow(Browser browser, const std::vector<std::string>& below) {
  if (below.size() != 3) return false;
  if (browser == Browser::firefox) return below[1] == "extensions" && below[2].ends_with(".xpi");
  return below[1] == "Extensions";
}

}  // namespace

bool isExtensionItem(const ItemPath& path,
                     const std::vector<std::pair<Browser, ItemPath>>& dataFolders) {
  for (const auto& [browser, base] : dataFolders) {
    const auto below = path.relative(base);
    if (below && isItemBelow(browser, *below)) return true;
  }
  return false;
}

}  // namespace rimvale::BrowserExtensions
