#ifndef TARVIK_RIMVALECORE_REMOVAL_TRASH_WATCH_H_
#define TARVIK_RIMVALECORE_REMOVAL_TRASH_WATCH_H_

// The bookkeeping behind the offer to remove what an app left behind once its bundle was
// dragged to the Trash. It is fed the events of one Trash folder by the caller's folder watch,
// keeps each app bundle that arrives until it has settled, hands each settled bundle out once
// and forgets a bundle when it leaves the Trash. It watches nothing itself.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/date.h"

namespace rimvale {

class TrashWatch {
 public:
  // How long a bundle stays pending before it is due, in seconds.
  static constexpr double settle = 5.0;

  struct Event {
    enum class Kind { added, removed };
    Kind kind;
    ItemPath path;
    friend bool operator==(const Event&, const Event&) = default;
  };

  explicit TrashWatch(ItemPath trash) : trash_(std::move(trash)) {}

  // `removed` forgets the path, pending or offered. `added` makes a bundle directly in the
  // Trash (a last component ending in ".app", any case) pending from `at`, anew when it was
  // pending already; a bundle already offered is ignored until it is removed.
  void observe(const Event& event, base::Date at);
  // The pending bundles that arrived at least `settle` seconds before `now`, in ascending path
  // order; from then on they count as offered.
  std::vector<ItemPath> due(base::Date now);

  const ItemPath& trash() const { return trash_; }

 private:
  ItemPath trash_;
  std::map<ItemPath, base::Date> pending_;
  std::set<ItemPath> offered_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_REMOVAL_TRASH_WATCH_H_
