/*
 * Picks one area for a whole group; a single startup item decides it.
 */
#include "Tarvik/model/held_items_area.h"

#include <algorithm>

namespace tarvik {

namespace {

bool isStartupItem(const HeldItem& item) {
  if (item.stoppedLabel || item.stoppedPlist) return true;
  // Only the direct parent's name counts, not a folder further up.
  const std::string folder = item.original.parent().name();
  return folder == "LaunchAgents" || folder == "LaunchDaemons";
}

}  // namespace

Area heldItemsArea(const std::vector<HeldItem>& items) {
  return std::ranges::any_of(items, isStartupItem) ? Area::startup : Area::scan;
}

}  // namespace tarvik
