/*
 * Pairs each browser with its data folder by appending names to the home path, so the result
 * depends on nothing found on disk.
 */
#include "RimvaleCore/files/browser_profiles.h"

namespace rimvale {

std::vector<std::pair<Browser, ItemPath>> profileFolders(const Roots& roots) {
  const ItemPath support = roots.home.appending("Library").appending("Application Support");
  std::vector<std::pair<Browser, ItemPath>> folders;
  for (const Browser browser : base::allCases<Browser>()) {
    folders.emplace_back(browser, support.appending(dataFolder(browser)));
  }
  return folders;
}

}  // namespace rimvale
