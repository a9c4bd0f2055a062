#ifndef TARVIK_TARVIKCORE_HOLDING_HOLD_RESULT_H_
#define TARVIK_TARVIKCORE_HOLDING_HOLD_RESULT_H_

#include <optional>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/holding/hold_skip.h"

namespace tarvik {

// The outcome of one hold or one put back: every file ends either among `held` or among
// `skipped`. Not stored.
struct HoldResult {
  // A file that was not held (the target's path) or not put back (the item's original).
  struct Skipped {
    rimvale::ItemPath path;
    HoldSkip why;
    // For a link left alone as changed, where it leads now.
    std::optional<rimvale::ItemPath> leadsTo = std::nullopt;
  };

  // After a hold, the files now held; after a put back, the files that went back.
  std::vector<HeldItem> held;
  std::vector<Skipped> skipped;  // in the order the operation met them
  // After a put back: the originals of files that went back whose stopped job did not start
  // again.
  std::vector<rimvale::ItemPath> notStarted{};
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_HOLDING_HOLD_RESULT_H_
