/*
 * Flags held items by comparing their recorded paths with the holding folder and with each other.
 */
#include "TarvikCore/holding/held_survey.h"

namespace tarvik {

std::map<std::string, HeldIssue> recordIssues(const std::vector<HeldItem>& items,
                                              const rimvale::ItemPath& folder) {
  std::map<rimvale::ItemPath, int> places;
  // Counting all originals first lets the second pass flag both of two items sharing a path.
  for (const HeldItem& item : items) ++places[item.original];
  std::map<std::string, HeldIssue> issues;
  for (const HeldItem& item : items) {
    if (item.original.isSameOrInside(folder))
      issues[item.id.text()] = HeldIssue::inHolding;
    else if (places[item.original] > 1)
      issues[item.id.text()] = HeldIssue::sameOriginal;
  }
  return issues;
}

}  // namespace tarvik
