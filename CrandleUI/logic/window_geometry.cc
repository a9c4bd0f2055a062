/*
 * Works out window frames and margins from plain numbers, leaving it to the caller to apply them.
 */
#include "CrandleUI/logic/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace crandle::ui {

std::optional<WindowRect> followHeight(const WindowRect& frame, double contentHeight,
                                       const std::optional<WindowRect>& available) {
  // The negated comparison also turns away NaN, which `contentHeight <= 0` would let through.
  if (!(contentHeight > 0) || !std::isfinite(contentHeight)) return std::nullopt;
  double target = std::ceil(contentHeight);
  if (available) target = std::min(target, available->height);
  if (std::abs(frame.height - target) <= 0.5) return std::nullopt;
  double top = frame.y;
  if (available) {
    // An area from 0 to 800 moves a 400 high window at 500 up to 400.
    top = std::min(top, available->bottom() - target);
    top = std::max(top, available->y);
  }
  return WindowRect{frame.x, top, frame.width, target};
}

WindowRect openingFrame(double width, double height, double minWidth, double minHeight,
                        const std::optional<WindowRect>& available) {
  if (!available) return WindowRect{0, 0, std::max(width, minWidth), std::max(height, minHeight)};
  // The minimum is applied last and so beats the screen: a minimum of 900 on an 800 wide area
  // gives 900. Centring would then start 50 left of the area, which the outer max for `x`
  // prevents.
  const double w = std::max(std::min(width, available->width), minWidth);
  const double h = std::max(std::min(height, available->height), minHeight);
  const double x = std::max(available->x, available->x + std::floor((available->width - w) / 2));
  const double y = std::max(available->y, available->y + std::floor((available->height - h) / 2));
  return WindowRect{x, y, w, h};
}

Margins windowFootMargins(double edge, bool rule) {
  const double side = std::max(edge, 18.0);
  return Margins{side, rule ? 18.0 : 0.0, side, side};
}

}  // namespace crandle::ui
