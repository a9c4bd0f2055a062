#ifndef TARVIK_RIMVALECORE_LEFTOVERS_REMOVED_APP_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_REMOVED_APP_H_

// An app known to have been removed, as the removal journal and other sources tell of it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/removal/journal.h"
#include "base/json.h"

namespace rimvale {

struct RemovedApp {
  std::string id;                   // its bundle identifier as recorded
  std::string name;                 // the name to show for it
  std::optional<std::string> team;  // its signing team, when known

  // The apps of the journal's uninstall runs that were not put back and moved a bundle, newest
  // run first and each run's apps in its order, repeats kept. An app without a name of its own
  // in the run is named by its identifier; a team stands only where the run recorded one.
  static std::vector<RemovedApp> fromJournal(const Journal& journal);

  friend bool operator==(const RemovedApp&, const RemovedApp&) = default;
};

}  // namespace rimvale

template <>
struct std::hash<rimvale::RemovedApp> {
  std::size_t operator()(const rimvale::RemovedApp& app) const;
};

// JSON form: "id" and "name" required, "team" only when set (missing or null reads as unset).
template <>
struct base::JsonCoding<rimvale::RemovedApp> {
  static Json encode(const rimvale::RemovedApp& app);
  static rimvale::RemovedApp decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_REMOVED_APP_H_
