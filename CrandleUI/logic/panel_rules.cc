/*
 * Places a tray panel by plain arithmetic, with y growing downward. The results of panelSize and
 * statusButton fit placePanel, which turns a size and an anchor rectangle into a frame and a fixed
 * edge; refitPanel rebuilds the frame from that edge for another size. PanelCloseRule stands apart
 * and holds one closing time.
 */
#include "CrandleUI/logic/panel_rules.h"

#include <algorithm>
#include <cmath>

namespace crandle::ui {
namespace {

constexpr double kGap = 6;
constexpr double kInset = 8;
constexpr PanelSize kFloor{100, 60};

}  // namespace

PanelSize panelSize(double fittingWidth, double fittingHeight) {
  return {std::max(std::ceil(fittingWidth), kFloor.width),
          std::max(std::ceil(fittingHeight), kFloor.height)};
}

WindowRect statusButton(const std::optional<WindowRect>& icon, const std::optional<Point>& pointer,
                        const WindowRect& primaryAvailable) {
  if (icon) return *icon;
  if (pointer) return {pointer->x, pointer->y, 1, 1};
  return {primaryAvailable.x + primaryAvailable.width - 1, primaryAvailable.y, 1, 1};
}

PanelPlacement placePanel(const WindowRect& button, PanelSize size, const WindowRect& available,
                          const WindowRect& screen) {
  const double centreY = button.y + button.height / 2;
  const bool below = centreY < screen.y + screen.height / 2;
  PanelPlacement placement{
      .frame = {}, .below = below, .edge = below ? button.bottom() + kGap : button.y - kGap};
  double x = button.x + button.width / 2 - size.width / 2;
  x = std::max(x, available.x + kInset);
  // The right-hand limit wins when both cannot hold: 100 wide in an area 110 wide from x = 0 gives
  // x = 2, not 8.
  x = std::min(x, available.x + available.width - size.width - kInset);
  placement.frame = refitPanel(placement, x, size);
  return placement;
}

WindowRect refitPanel(const PanelPlacement& placement, double x, PanelSize size) {
  const double y = placement.below ? placement.edge : placement.edge - size.height;
  return {x, y, size.width, size.height};
}

bool PanelCloseRule::isClosingClick(double now) {
  const bool closing = closedAt_ && now - *closedAt_ < kWindow;
  // Cleared even when the window has passed, so one closing time answers one query.
  closedAt_.reset();
  return closing;
}

}  // namespace crandle::ui
