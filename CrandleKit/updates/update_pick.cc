#include "CrandleKit/updates/update_pick.h"

namespace crandle {

UpdatePick UpdateRules::pick(const std::vector<AppcastEntry>& entries, std::string_view running,
                             const VersionComparison& compare) {
  const AppcastEntry* best = nullptr;
  for (const AppcastEntry& entry : entries) {
    if (!std::is_gt(compare(entry.version, running))) continue;
    if (best == nullptr || std::is_lt(compare(best->version, entry.version))) best = &entry;
  }
  return best ? UpdatePick::offer(*best) : UpdatePick::nothingNewer();
}

}  // namespace crandle
