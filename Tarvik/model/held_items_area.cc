#include "Tarvik/model/held_items_area.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tarvik {

namespace {

bool isStartupItem(const HeldItem& item) {
  if (item.stoppedLabel || item.stoppedPlist) return true;
  const std::string folder = item.original.parent().name();
  return folder == "LaunchAgents" || folder == "LaunchDaemons";
}

bool heldForOneStartupItem(const std::vector<HeldItem>& group) {
  // A startup item's files are held under the item's name, which is not every file's own; a
  // finding is held under its file's name, even one from a LaunchAgents folder.
  return std::ranges::any_of(group, [](const HeldItem& item) {
    return item.stoppedLabel || item.stoppedPlist || item.title != item.original.name();
  });
}

}  // namespace

Area heldItemsArea(const std::vector<HeldItem>& items) {
  return std::ranges::any_of(items, isStartupItem) ? Area::startup : Area::scan;
}

std::vector<std::string> heldTitles(const std::vector<HeldItem>& items) {
  std::vector<std::string> titles;
  std::set<std::pair<base::UUID, std::string>> counted;
  for (const HeldItem& item : items) {
    std::vector<HeldItem> group;
    std::ranges::copy_if(items, std::back_inserter(group),
                         [&](const HeldItem& each) { return each.group == item.group; });
    if (heldForOneStartupItem(group) && !counted.insert({item.group, item.title}).second) continue;
    titles.push_back(item.title);
  }
  return titles;
}

}  // namespace tarvik
