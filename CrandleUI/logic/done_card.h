#ifndef TARVIK_CRANDLEUI_LOGIC_DONE_CARD_H_
#define TARVIK_CRANDLEUI_LOGIC_DONE_CARD_H_

// The done card's words apart from drawing: an item a run skipped, its row and the text the
// card's Copy button puts on the pasteboard.

#include <string>
#include <vector>

namespace crandle::ui {

struct Skipped {
  std::string name;    // what was skipped, as the user knows it
  std::string reason;  // why, in words
};

// "name: reason".
std::string skippedLine(const Skipped& item);
// Every item's line in order, joined by one line feed, none after the last.
std::string skippedText(const std::vector<Skipped>& items);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_DONE_CARD_H_
