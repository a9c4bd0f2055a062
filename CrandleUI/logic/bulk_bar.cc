/*
 * Builds the bar's words for ticked rows, where untick needs a count above 0, and for a selection,
 * which fills the untick title but keeps it disabled.
 */
#include "CrandleUI/logic/bulk_bar.h"

#include "CrandleKit/text/copy.h"

namespace crandle::ui {

BulkBarText BulkBarText::ticks(std::int64_t ticked, std::int64_t of,
                               const std::optional<std::string>& size, Untick untick) {
  return {Copy::Ticks::count(ticked, of, size),
          untick == Untick::shown ? Copy::Ticks::untickAllShown() : Copy::Ticks::untickAll(),
          ticked > 0};
}

BulkBarText BulkBarText::selected(std::int64_t selected) {
  return {Copy::Ticks::selected(selected), Copy::Ticks::untickAll(), false};
}

}  // namespace crandle::ui
