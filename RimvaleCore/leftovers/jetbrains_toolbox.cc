/*
 * Reads from the JetBrains Toolbox state file where its tools were installed and sets the source
 * of the apps found there. A caller passes the result of `locations` to `mark`, which itself reads
 * nothing from disk.
 */
#include "RimvaleCore/leftovers/jetbrains_toolbox.h"

#include <algorithm>

#include "RimvaleCore/leftovers/json_members.h"

namespace rimvale::JetBrainsToolbox {

ItemPath stateFile(const Roots& roots) {
  return roots.library().appending({"Application Support", "JetBrains", "Toolbox", "state.json"});
}

std::vector<ItemPath> locations(const Roots& roots, const FileSystem& fs) {
  const std::optional<base::Json> state = fs.json(stateFile(roots));
  if (!state) return {};
  const base::Json* tools = member(*state, "tools");
  if (tools == nullptr || !isArrayOfObjects(*tools)) return {};
  std::vector<ItemPath> found;
  for (const base::Json& tool : *tools) {
    // A tool without a text "installLocation" is skipped and the rest still count.
    if (auto location = stringMember(tool, "installLocation")) found.emplace_back(*location);
  }
  return found;
}

std::vector<AppIdentity> mark(std::vector<AppIdentity> apps,
                              const std::vector<ItemPath>& locations) {
  for (AppIdentity& app : apps) {
    const bool installed =
        std::any_of(locations.begin(), locations.end(), [&](const ItemPath& location) {
          // Both directions count: the app "/Tools/A.app" lies in the location "/Tools", and the
          // location "/A.app/Contents" lies in the app "/A.app".
          return app.path.isSameOrInside(location) || location.isInside(app.path);
        });
    if (installed) app.source = AppSource::jetBrains;
  }
  return apps;
}

}  // namespace rimvale::JetBrainsToolbox
