#include "rimvale-adapters/apps/launch_services.h"

namespace rimvale {
namespace {

// The roots whose application folders are the index's places: the further places go in as
// application folders, so the scan looks in them by the same rules.
Roots indexRoots(const Roots& roots) {
  Roots indexed = roots;
  indexed.applications.push_back(roots.systemLibrary().appending("CoreServices"));
  indexed.applications.push_back(roots.home.appending("Desktop"));
  indexed.applications.push_back(roots.home.appending("Downloads"));
  return indexed;
}

}  // namespace

LaunchServices::LaunchServices(const Roots& roots, const FileSystem& fs, const BundleReader& reader)
    : index_(InstalledApps::scan(indexRoots(roots), fs, reader, {})) {}

bool LaunchServices::knows(std::string_view bundleID) const {
  return !index_.appsWithID(bundleID).empty();
}

}  // namespace rimvale
