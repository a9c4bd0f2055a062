#ifndef TARVIK_TARVIK_MODEL_STARTUP_LOOK_H_
#define TARVIK_TARVIK_MODEL_STARTUP_LOOK_H_

// The parts of a startup look that touch no model field: the step that runs off the loop
// thread, and the small rules of its change notices.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Tarvik/model/sources.h"
#include "Tarvik/model/startup_notice.h"
#include "TarvikCore/startup/startup_change.h"
#include "TarvikCore/startup/startup_snapshot.h"
#include "TarvikCore/trust/trust_list.h"
#include "TarvikCore/verdicts/startup_list.h"

namespace tarvik {

// What one look found.
struct LookResult {
  StartupList list;
  std::vector<StartupChange> changes;
  StartupSnapshot next;
  TrustList trusted;                   // after moving over and pruning
  std::vector<TrustedItem> movedPins;  // items moved over from the ignored map
  std::set<std::string> ignoredLeft;   // the ignore keys that stay ignored
};

// The change notices a look keeps: the newest first, at most this many.
inline constexpr std::size_t kChangesKept = 20;

// Reads the items and the time from `sources`, compares them with `previous`, moves the
// ignored items that can be pinned over to trust, prunes the trusted list and builds the new
// startup list. Callable on any thread; `sources` needs `items`, `now` and `pinFS`.
LookResult runLook(const Sources& sources, const std::optional<StartupSnapshot>& previous,
                   const std::map<std::string, std::string>& ignored, const TrustList& trusted);

// `fresh` followed by `older`, cut to the first kChangesKept.
std::vector<StartupNotice> keptNotices(std::vector<StartupNotice> fresh,
                                       const std::vector<StartupNotice>& older);

// The item names that more than one entry of `list` carries.
std::set<std::string> sharedNames(const StartupList& list);

// The item's name; for a shared name, followed by " (", its label or else its file's name,
// and ")".
std::string startupLogTitle(const StartupItem& item, const std::set<std::string>& shared);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_STARTUP_LOOK_H_
