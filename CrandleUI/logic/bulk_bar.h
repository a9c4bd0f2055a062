#ifndef TARVIK_CRANDLEUI_LOGIC_BULK_BAR_H_
#define TARVIK_CRANDLEUI_LOGIC_BULK_BAR_H_

// The bulk bar's words and enabling apart from drawing: the count line, the untick button's
// title and whether it is enabled, and which of the caller's actions show.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace crandle::ui {

enum class Untick { all, shown };

struct BulkBarText {
  // "3 of 10 ticked", with ", " and the size text after it when one is given; the untick title
  // of `untick`; untick enabled exactly when something is ticked.
  static BulkBarText ticks(std::int64_t ticked, std::int64_t of,
                           const std::optional<std::string>& size, Untick untick);
  // "2 selected"; no untick.
  static BulkBarText selected(std::int64_t selected);

  // How many of `given` action buttons the selected form shows: the first three at most.
  static std::size_t shownActions(std::size_t given) { return given >= 4 ? 3 : given; }

  std::string line;
  std::string untickTitle;
  bool canUntick = false;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_BULK_BAR_H_
