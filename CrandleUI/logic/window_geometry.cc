#include "CrandleUI/logic/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace crandle::ui {

std::optional<WindowRect> followHeight(const WindowRect& frame, double contentHeight,
                                       const std::optional<WindowRect>& available) {
  if (!(contentHeight > 0) || !std::isfinite(contentHeight)) return std::nullopt;
  double target = std::ceil(contentHeight);
  if (available) target = std::min(target, available->height);
  if (std::abs(frame.height - target) <= 0.5) return std::nullopt;
  double top = frame.y;
  if (available) {
    top = std::min(top, available->bottom() - target);
    top = std::max(top, available->y);
  }
  return WindowRect{frame.x, top, frame.width, target};
}

Margins windowFootMargins(double edge, bool rule) {
  const double side = std::max(edge, 18.0);
  return Margins{side, rule ? 18.0 : 0.0, side, side};
}

}  // namespace crandle::ui
