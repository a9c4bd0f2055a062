#ifndef TARVIK_TARVIKCORE_STARTUP_TIMELINE_H_
#define TARVIK_TARVIKCORE_STARTUP_TIMELINE_H_

#include <optional>
#include <vector>

#include "TarvikCore/startup/startup_change.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/startup_snapshot.h"
#include "TarvikCore/startup/unopened_place.h"
#include "base/date.h"

namespace tarvik {

// Compares the items of one look with the snapshot saved at the last look.
class Timeline final {
 public:
  Timeline() = delete;

  struct Comparison {
    std::vector<StartupChange> changes;
    StartupSnapshot next;  // to be saved and passed in at the next look
  };

  // Without a last snapshot (a first look) nothing is reported, and each item's first-seen
  // date is its `added` date. Otherwise each item, in order, is compared with the first saved
  // entry of its id that no earlier item took, else with the first one left under its former
  // id (`StartupItem::placeID`, as older files have it): none makes it added; other runs
  // (unless the entry's runs are empty, as in older files) make it changed; the same runs with
  // content hashes that are both known and differ make it rewritten. Saved entries that no item
  // took follow as removed, in saved order. Every item gets one entry in `next`, taken at `now`: a
  // new or changed one is first seen `now`, an unchanged one keeps its date and, when its hash is
  // empty, its saved content.
  static Comparison compare(const std::optional<StartupSnapshot>& last,
                            const std::vector<StartupItem>& items, base::Date now);

  // `compared` with the saved entries that a place of `unopened` hides (UnopenedPlace::hides)
  // kept as they were: no removal is reported for them, and they stay in `next`, after the
  // items, with their first-seen dates, until a look can open their place again.
  static Comparison keepingHidden(Comparison compared, const std::vector<UnopenedPlace>& unopened);
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_TIMELINE_H_
