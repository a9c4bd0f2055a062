/*
 * Chooses the update to offer by running the shared newest-entry search with a filter that keeps
 * versions ordering strictly after the running one, then copying the winner.
 */
#include "CrandleKit/updates/update_pick.h"

namespace crandle {

UpdatePick UpdateRules::pick(const std::vector<AppcastEntry>& entries, std::string_view running,
                             const VersionComparison& compare) {
  const AppcastEntry* best = newestOf(
      entries,
      [&](const AppcastEntry& entry) { return std::is_gt(compare(entry.version, running)); },
      [](const AppcastEntry& entry) -> std::string_view { return entry.version; }, compare);
  return best ? UpdatePick::offer(*best) : UpdatePick::nothingNewer();
}

}  // namespace crandle
