/*
 * Turns a press, a drag and a release into a rectangle and places the pills. begin must come
 * first, since drag and end measure from its point and do nothing without it. The selection kept
 * while dragging is raw; only end applies the size test and the fit to the screens, and it uses
 * the release point it is given, not the last drag.
 */
#include "CrandleUI/logic/area_selection.h"

#include <algorithm>
#include <cmath>

namespace crandle::ui {
namespace {

constexpr double kMargin = 8;

// The left and bottom edges count as inside, the right and top ones do not, so a point on a shared
// border lies on one screen. With screens at x 0 to 100 and 100 to 200, x = 100 is on the second.
bool contains(const ScreenRect& rect, ScreenPoint point) {
  return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() &&
         point.y < rect.maxY();
}

}  // namespace

ScreenPoint fromTopDown(double x, double y, double primaryHeight) { return {x, primaryHeight - y}; }

ScreenRect fromTopDown(const ScreenRect& topDown, double primaryHeight) {
  // The origin moves from the top-left to the bottom-left corner, so the height comes off too: y
  // 100 and height 50 under a primary height of 1000 give 850.
  return {topDown.x, primaryHeight - topDown.y - topDown.height, topDown.width, topDown.height};
}

AreaSelection::AreaSelection(std::vector<ScreenRect> screens, ScreenPoint pointer)
    : screens_(std::move(screens)) {
  for (const ScreenRect& screen : screens_) hints_.push_back(contains(screen, pointer));
}

void AreaSelection::begin(ScreenPoint at) {
  start_ = at;
  std::fill(hints_.begin(), hints_.end(), false);
  // Sets an empty selection at the pressed point, so selectionOn has a value before the first
  // move.
  drag(at);
}

void AreaSelection::drag(ScreenPoint at) {
  if (!start_) return;
  selection_ = ScreenRect{std::min(at.x, start_->x), std::min(at.y, start_->y),
                          std::abs(start_->x - at.x), std::abs(start_->y - at.y)};
}

std::optional<ScreenRect> AreaSelection::end(ScreenPoint at) const {
  if (!start_) return std::nullopt;
  const ScreenRect rect = ScreenArea::rect(*start_, at);
  if (!ScreenArea::isSelection(rect)) return std::nullopt;
  return ScreenArea::clamp(rect, screens_);
}

std::optional<ScreenRect> AreaSelection::selectionOn(std::size_t screen) const {
  if (!selection_) return std::nullopt;
  const ScreenRect& frame = screens_.at(screen);
  return ScreenRect{selection_->x - frame.x, selection_->y - frame.y, selection_->width,
                    selection_->height};
}

// In bounds from 0 to 100, a pill 30 wide stays between x 8 and 62; one 90 wide lands at 100 − 90
// − 8 = 2.
ScreenRect heldInside(ScreenRect pill, const ScreenRect& bounds) {
  pill.x =
      std::min(std::max(pill.x, bounds.minX() + kMargin), bounds.maxX() - pill.width - kMargin);
  pill.y =
      std::min(std::max(pill.y, bounds.minY() + kMargin), bounds.maxY() - pill.height - kMargin);
  return pill;
}

ScreenRect sizePill(const ScreenRect& selection, double textWidth, double textHeight,
                    const ScreenRect& bounds) {
  const double width = textWidth + 16;
  const double height = textHeight + 8;
  // With y up, a rectangle's y is its bottom edge, so the pill's height and the gap both come off.
  // Text of 40 × 12 makes a 56 × 20 pill; under a selection with right edge 300 and bottom 200 it
  // goes to (244, 172).
  return heldInside({selection.maxX() - width, selection.minY() - height - kMargin, width, height},
                    bounds);
}

ScreenRect hintPill(double textWidth, double textHeight, const ScreenRect& bounds) {
  const double width = textWidth + 32;
  const double height = textHeight + 18;
  const double midX = bounds.x + bounds.width / 2;
  const double midY = bounds.y + bounds.height / 2;
  // 16 and 9 are half of the added 32 and 18, which keeps the pill centred.
  return heldInside({midX - textWidth / 2 - 16, midY - textHeight / 2 - 9, width, height}, bounds);
}

}  // namespace crandle::ui
