#ifndef TARVIK_RIMVALECORE_LEFTOVERS_JETBRAINS_TOOLBOX_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_JETBRAINS_TOOLBOX_H_

// The tools a developer-tools launcher installed, so that their apps are shown under its
// source.

#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"

namespace rimvale::JetBrainsToolbox {

// The launcher's state file: home/Library/Application Support/JetBrains/Toolbox/state.json.
ItemPath stateFile(const Roots& roots);

// The text "installLocation" of each object of the state file's "tools", in order; nothing when
// the file is unreadable or "tools" is not an array of objects.
std::vector<ItemPath> locations(const Roots& roots, const FileSystem& fs);

// Every app, in order, with source `jetBrains` when its path is a location, lies inside one or
// holds one; by whole components, so an app in "Tools2" is not inside "Tools".
std::vector<AppIdentity> mark(std::vector<AppIdentity> apps,
                              const std::vector<ItemPath>& locations);

}  // namespace rimvale::JetBrainsToolbox

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_JETBRAINS_TOOLBOX_H_
