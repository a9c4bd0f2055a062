#ifndef TARVIK_RIMVALECORE_APPLIST_DROP_LIST_H_
#define TARVIK_RIMVALECORE_APPLIST_DROP_LIST_H_

#include <vector>

#include "RimvaleCore/applist/app_row.h"

namespace rimvale {

// Dropped apps, each path at most once, in the order they arrived.
class DropList {
 public:
  const std::vector<AppRow>& rows() const { return rows_; }

  // Appends `row` unless a row of its path is held (which then stays as it is); whether it was
  // added.
  bool add(AppRow row);

 private:
  std::vector<AppRow> rows_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_APPLIST_DROP_LIST_H_
