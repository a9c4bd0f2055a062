#ifndef TARVIK_CRANDLEUI_LOGIC_SETTINGS_SHELL_H_
#define TARVIK_CRANDLEUI_LOGIC_SETTINGS_SHELL_H_

// The numbers of the settings window's shell: the standard tabs and the key a tab is kept
// under, the header's sizes, and the tab scroll, which lets a tab take its own height until
// it is taller than the smallest screen allows and then scrolls it with a fade at its foot.

#include <optional>
#include <string_view>
#include <vector>

namespace crandle::ui {

enum class SettingsTab { general, about };

// "general" and "about" exactly; nothing for any other text.
std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw);
std::string_view rawValue(SettingsTab tab);
// The defaults key under which a tab's raw value can be kept.
inline constexpr std::string_view settingsTabKey = "settings.tab";

struct SettingsHeader {
  static constexpr double top = 8;
  static constexpr double height = 30;
  static constexpr double bottom = 16;
  static constexpr double leading = 84;
  static constexpr double trailing = 18;
  static constexpr double icon = 24;
  static constexpr double gap = 8;
  static constexpr double minSpace = 12;
  static constexpr double side = 18;  // the tab's padding on both sides, and the shell's foot
};

struct TabScrollRule {
  static constexpr double fade = 24;         // the fade over an overflowing tab's foot
  static constexpr double overflowPad = 32;  // lets the last row scroll clear of the fade
  static constexpr double screenMargin = 160;
  static constexpr double maxHeight = 600;
};

// The smallest available screen height less 160, at most 600; 600 with no screen.
double tabHeightLimit(const std::vector<double>& availableScreenHeights);

// How the scroll view shows a tab measured `height` high (padding included) under `limit`.
struct TabScrollLook {
  bool overflows = false;  // strictly taller than the limit
  double viewHeight = 1;   // min(limit, max(height, 1))
  double bottomPadding = 0;
  bool scrolls = false;
  bool indicators = false;
  double fade = 0;
};
TabScrollLook tabScrollLook(double height, double limit);

// The height the scroll measures for content `contentHeight` high, given the height it had
// measured before (the old tab's, after a tab change): the padding follows whether the tab
// overflows, and the measurement follows the padding until both agree.
double measuredTabHeight(double contentHeight, double previousHeight, double limit);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_SETTINGS_SHELL_H_
