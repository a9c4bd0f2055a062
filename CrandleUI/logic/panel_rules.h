#ifndef TARVIK_CRANDLEUI_LOGIC_PANEL_RULES_H_
#define TARVIK_CRANDLEUI_LOGIC_PANEL_RULES_H_

// The rules of the menu-bar panel, in Qt's coordinates (y down): its size, the status button
// it hangs from, where it goes on the screen and where it stays when its content resizes, and
// which tray activation is the click that just closed it.

#include <optional>

#include "CrandleUI/logic/window_geometry.h"

namespace crandle::ui {

struct PanelSize {
  double width = 0;
  double height = 0;

  friend bool operator==(const PanelSize&, const PanelSize&) = default;
};

// The fitting size rounded up to whole pixels, at least 100 × 60.
PanelSize panelSize(double fittingWidth, double fittingHeight);

struct Point {
  double x = 0;
  double y = 0;
};

// The button's rectangle: the tray icon's when known, else 1 × 1 at the pointer at
// activation, else the top-right corner of the primary screen's available area.
WindowRect statusButton(const std::optional<WindowRect>& icon, const std::optional<Point>& pointer,
                        const WindowRect& primaryAvailable);

// A panel's place for one show: its frame, and the edge that stays put while it is shown (the
// top, 6 below the button, or, for a button in the lower half of its screen, the bottom, 6
// above the button).
struct PanelPlacement {
  WindowRect frame;
  bool below = true;
  double edge = 0;  // the y of the top edge when below, of the bottom edge otherwise

  friend bool operator==(const PanelPlacement&, const PanelPlacement&) = default;
};

// Centred on the button, then kept 8 inside the available area, the right-hand limit last.
PanelPlacement placePanel(const WindowRect& button, PanelSize size, const WindowRect& available,
                          const WindowRect& screen);

// The frame of a panel of `size` whose left edge is `x`, with its placement's edge in place.
WindowRect refitPanel(const PanelPlacement& placement, double x, PanelSize size);

// Linux reports a click on the tray icon after the panel has lost activation to it, so a tray
// activation less than 0.3 s after a close by deactivation is that click, and does not reopen
// the panel.
class PanelCloseRule {
 public:
  static constexpr double kWindow = 0.3;

  void closedByDeactivation(double now) { closedAt_ = now; }
  // Whether an activation at `now` is the click that closed the panel; it is counted once.
  bool isClosingClick(double now);

 private:
  std::optional<double> closedAt_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_PANEL_RULES_H_
