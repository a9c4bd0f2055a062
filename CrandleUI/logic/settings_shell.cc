/*
 * Converts settings tabs to and from text, and works out how tall a tab may be and whether it
 * scrolls. tabHeightLimit gives the limit; measuredTabHeight uses the padding chosen by
 * tabScrollLook to settle a height, for which tabScrollLook gives the look.
 */
#include "CrandleUI/logic/settings_shell.h"

#include <algorithm>

namespace crandle::ui {

std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw) {
  if (raw == "general") return SettingsTab::general;
  if (raw == "about") return SettingsTab::about;
  return std::nullopt;
}

std::string_view rawValue(SettingsTab tab) {
  return tab == SettingsTab::general ? "general" : "about";
}

double tabHeightLimit(const std::vector<double>& availableScreenHeights) {
  if (availableScreenHeights.empty()) return TabScrollRule::maxHeight;
  const double smallest =
      *std::min_element(availableScreenHeights.begin(), availableScreenHeights.end());
  // A screen 700 high gives 540; one 900 high gives 740, cut to 600.
  return std::min(smallest - TabScrollRule::screenMargin, TabScrollRule::maxHeight);
}

TabScrollLook tabScrollLook(double height, double limit) {
  const bool overflows = height > limit;
  return {
      .overflows = overflows,
      .viewHeight = std::min(limit, std::max(height, 1.0)),
      .bottomPadding = overflows ? TabScrollRule::overflowPad : 0,
      .scrolls = overflows,
      .indicators = overflows,
      .fade = overflows ? TabScrollRule::fade : 0,
  };
}

double measuredTabHeight(double contentHeight, double previousHeight, double limit) {
  // The starting height can decide the result: content of 580 under a limit of 600 settles at 580
  // from 500, but at 612 from 700.
  double height = previousHeight;
  // Two rounds settle it: adding the padding never makes a tab fit, and dropping it never
  // makes one overflow.
  for (int round = 0; round < 2; ++round)
    height = contentHeight + tabScrollLook(height, limit).bottomPadding;
  return height;
}

}  // namespace crandle::ui
