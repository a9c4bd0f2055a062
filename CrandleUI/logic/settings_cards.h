#ifndef TARVIK_CRANDLEUI_LOGIC_SETTINGS_CARDS_H_
#define TARVIK_CRANDLEUI_LOGIC_SETTINGS_CARDS_H_

// The numbers of the settings look's cards and rows, and which hairlines a card draws.

#include <vector>

namespace crandle::ui {

struct SettingsCardLook {
  static constexpr double labelGap = 8;      // between the section label and the card
  static constexpr double labelLeading = 4;  // the label's inset
  static constexpr double side = 16;         // the rows' inset; the hairlines stop there
  static constexpr double rowPad = 12;       // above and below a row
  static constexpr double rowGap = 12;       // between a row's title and its control
  static constexpr double lineGap = 2;       // between a title and its detail
};

// For each row of a card, whether a hairline is drawn above it: above every row that is
// present except the first present one.
std::vector<bool> hairlinesAbove(const std::vector<bool>& present);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_SETTINGS_CARDS_H_
