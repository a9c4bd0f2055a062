/*
 * Draws the removed apps out of the removal journal and gives them their hash and JSON form. Runs
 * are filtered first, then each identifier of a remaining run becomes one entry, with the name and
 * team found at the same index.
 */
#include "RimvaleCore/leftovers/removed_app.h"

#include <algorithm>

#include "base/hash.h"

namespace rimvale {
namespace {

// One bundle entry is enough for the whole run to count; an uninstall that moved only caches or
// preferences gives no removed app.
bool removedABundle(const JournalRun& run) {
  return run.purpose == Purpose::uninstall && !run.putBack &&
         std::any_of(run.entries.begin(), run.entries.end(),
                     [](const JournalEntry& entry) { return entry.kind == Kind::bundle; });
}

}  // namespace

std::vector<RemovedApp> RemovedApp::fromJournal(const Journal& journal) {
  std::vector<RemovedApp> apps;
  for (const JournalRun& run : journal.runs) {
    if (!removedABundle(run)) continue;
    for (std::size_t i = 0; i < run.appIDs.size(); ++i) {
      std::optional<std::string> team;
      // Names and teams are matched to identifiers by position and may be fewer, so each index is
      // checked: with three identifiers and two names, the third app is named by its identifier.
      if (run.appTeams && i < run.appTeams->size()) team = (*run.appTeams)[i];
      apps.push_back(RemovedApp{.id = run.appIDs[i],
                                .name = i < run.appNames.size() ? run.appNames[i] : run.appIDs[i],
                                .team = std::move(team)});
    }
  }
  return apps;
}

}  // namespace rimvale

std::size_t std::hash<rimvale::RemovedApp>::operator()(const rimvale::RemovedApp& app) const {
  return base::hashAll(app.id, app.name, app.team);
}

base::Json base::JsonCoding<rimvale::RemovedApp>::encode(const rimvale::RemovedApp& app) {
  return JsonObjectWriter()
      .field("id", app.id)
      .field("name", app.name)
      .field("team", app.team)
      .take();
}

rimvale::RemovedApp base::JsonCoding<rimvale::RemovedApp>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return rimvale::RemovedApp{.id = reader.required<std::string>("id"),
                             .name = reader.required<std::string>("name"),
                             .team = reader.optional<std::string>("team")};
}
