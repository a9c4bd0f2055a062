#ifndef TARVIK_RIMVALECORE_LEFTOVERS_SWEEP_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_SWEEP_H_

// What remains after apps were removed: the files of the Library places named with their bundle
// identifiers, and the move of those files to the Trash in one step, recorded as a journal run.
// Narrow on purpose: only certain files that no other installed app claims, never the bundles,
// installer receipts, files that need administrator rights or files the caller keeps.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "RimvaleCore/leftovers/safety.h"
#include "RimvaleCore/removal/journal.h"
#include "RimvaleCore/removal/trash.h"

namespace rimvale {

class Sweep {
 public:
  Sweep() = delete;

  // The certain, unclaimed files other than receipts that the apps' identifiers name in the
  // Library places of both Libraries (the user's own places only in the user's Library), or
  // the web-app places of a web app; nothing for an app whose identifier cannot be trusted.
  // Every file passes the matcher's usual checks. The disk is read afresh on each call.
  static std::vector<Match> remaining(const std::vector<AppIdentity>& apps, const Matcher& matcher);

  // Moves the remaining files that need no administrator rights and are not in `keeping`
  // through `trash`, after a preview and the remover's checks; the run is dated the matcher's
  // `now` and holds no bundle. Nothing when no file is chosen or the preview approves none.
  static std::optional<JournalRun> run(const std::vector<AppIdentity>& apps, const Matcher& matcher,
                                       std::shared_ptr<Trash> trash, const Safety& safety,
                                       const std::set<ItemPath>& keeping);

 private:
  static std::vector<Match> leftovers(const AppIdentity& app,
                                      const std::unordered_set<std::string>& ids,
                                      const Matcher& matcher);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_SWEEP_H_
