#ifndef TARVIK_RIMVALECORE_LEFTOVERS_LOOKUP_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_LOOKUP_H_

// The finder's front door: runs the matcher over the apps of one look, lets a newer look or a
// stop make an older, still running one worthless, and keeps the findings of the app last
// looked at on its own. Safe on any thread; the matcher runs outside the lock.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "base/mutex.h"

namespace rimvale {

class Lookup final {
 public:
  explicit Lookup(Matcher matcher);
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;

  // The findings of each app, in order, the apps being removed together; nothing when a later
  // look or a stop came before it finished. A look of one app keeps its findings.
  std::optional<std::vector<Findings>> look(const std::vector<AppIdentity>& apps);
  // The findings kept for the app at that bundle path, or nothing.
  std::optional<Findings> remembered(const ItemPath& bundle) const;
  // Makes every running look worthless.
  void stop();

  const Matcher& matcher() const { return matcher_; }

 private:
  bool isNewest(std::int64_t number) const;

  const Matcher matcher_;
  mutable base::Mutex lock_;
  std::int64_t newest_ TARVIK_GUARDED_BY(lock_) = 0;
  std::unordered_map<ItemPath, Findings> kept_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_LOOKUP_H_
