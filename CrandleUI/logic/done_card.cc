/*
 * Builds the text in one pass, putting the line feed before each line but the first, so an empty
 * list gives an empty string.
 */
#include "CrandleUI/logic/done_card.h"

#include <cstddef>

namespace crandle::ui {

std::string skippedLine(const Skipped& item) { return item.name + ": " + item.reason; }

std::string skippedText(const std::vector<Skipped>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += '\n';
    text += skippedLine(items[i]);
  }
  return text;
}

}  // namespace crandle::ui
