#ifndef TARVIK_RIMVALE_ADAPTERS_APPS_LAUNCH_SERVICES_H_
#define TARVIK_RIMVALE_ADAPTERS_APPS_LAUNCH_SERVICES_H_

// Whether the Mac knows an app by its bundle identifier, answered from an index over the Mac's
// disk: the apps that `InstalledApps::scan` finds, by its rules, in the application folders, the
// system's Library/CoreServices and the home's Desktop and Downloads. Launch Services on a Mac
// may know apps in still other places; the index does not claim to. Made once, then read-only,
// so it may be shared between threads.

#include <string_view>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/bundle_reader.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/roots.h"

namespace rimvale {

class LaunchServices {
 public:
  LaunchServices(const Roots& roots, const FileSystem& fs, const BundleReader& reader);

  // True exactly when an app of the index has the bundle identifier (any letter case); what
  // lies at that app is not looked at further.
  bool knows(std::string_view bundleID) const;

 private:
  InstalledApps index_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_APPS_LAUNCH_SERVICES_H_
