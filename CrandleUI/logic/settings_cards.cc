/*
 * Marks which rows get a line above: {false, true, false, true} gives {false, false, false, true}.
 */
#include "CrandleUI/logic/settings_cards.h"

namespace crandle::ui {

std::vector<bool> hairlinesAbove(const std::vector<bool>& present) {
  std::vector<bool> lines(present.size(), false);
  bool seen = false;
  for (std::size_t i = 0; i < present.size(); ++i) {
    if (!present[i]) continue;
    lines[i] = seen;
    seen = true;
  }
  return lines;
}

}  // namespace crandle::ui
