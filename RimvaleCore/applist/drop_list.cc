/*
 * Keeps dropped rows unique by path with a linear search before each append.
 */
#include "RimvaleCore/applist/drop_list.h"

#include <algorithm>
#include <utility>

namespace rimvale {

bool DropList::add(AppRow row) {
  if (std::ranges::find(rows_, row.id(), &AppRow::id) != rows_.end()) return false;
  rows_.push_back(std::move(row));
  return true;
}

}  // namespace rimvale
