#ifndef TARVIK_TARVIK_MODEL_HELD_ITEMS_AREA_H_
#define TARVIK_TARVIK_MODEL_HELD_ITEMS_AREA_H_

#include <string>
#include <vector>

#include "TarvikCore/app/area.h"
#include "TarvikCore/holding/held_item.h"

namespace tarvik {

// The area a group of held items belongs to: `startup` when one of them stopped a launchd job
// or came from a LaunchAgents or LaunchDaemons folder, else `scan` (also for no items).
Area heldItemsArea(const std::vector<HeldItem>& items);

// The names of the things `items` stand for, in order, as the log, the undo line and the
// sidebar's Held count count them: each file on its own, except that the files of one startup
// item count once: the files of one hold operation of which one stopped a launchd job or is
// held under a name not its own file's (the item's name), taken together under that name.
std::vector<std::string> heldTitles(const std::vector<HeldItem>& items);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_HELD_ITEMS_AREA_H_
