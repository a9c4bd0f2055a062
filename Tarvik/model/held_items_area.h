#ifndef TARVIK_TARVIK_MODEL_HELD_ITEMS_AREA_H_
#define TARVIK_TARVIK_MODEL_HELD_ITEMS_AREA_H_

#include <vector>

#include "TarvikCore/app/area.h"
#include "TarvikCore/holding/held_item.h"

namespace tarvik {

// The area a group of held items belongs to: `startup` when one of them stopped a launchd job
// or came from a LaunchAgents or LaunchDaemons folder, else `scan` (also for no items).
Area heldItemsArea(const std::vector<HeldItem>& items);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_HELD_ITEMS_AREA_H_
