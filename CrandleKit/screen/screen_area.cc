/*
 * Rectangle arithmetic for selecting a screen area: building a rectangle from two points, cutting
 * it to the screens, testing its size, labelling it and flipping it for capture. No state is kept.
 * A rectangle may carry a negative width or height, so edges are read through minX() to maxY() and
 * sizes through std::abs, not from the raw fields.
 */
#include "CrandleKit/screen/screen_area.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace crandle {
namespace {

constexpr double kSmallestSelection = 4;

// A rectangle of positive width and height from its bounds; nothing for any other.
std::optional<ScreenRect> rectBetween(double minX, double minY, double maxX, double maxY) {
  // The negated comparisons also refuse NaN bounds. Rectangles that only touch, such as 0 to 10
  // and 10 to 20, share no area and give nothing.
  if (!(maxX > minX) || !(maxY > minY)) return std::nullopt;
  return ScreenRect{minX, minY, maxX - minX, maxY - minY};
}

std::optional<ScreenRect> intersection(const ScreenRect& a, const ScreenRect& b) {
  return rectBetween(std::max(a.minX(), b.minX()), std::max(a.minY(), b.minY()),
                     std::min(a.maxX(), b.maxX()), std::min(a.maxY(), b.maxY()));
}

ScreenRect unionOf(const ScreenRect& a, const ScreenRect& b) {
  const double minX = std::min(a.minX(), b.minX());
  const double minY = std::min(a.minY(), b.minY());
  return ScreenRect{minX, minY, std::max(a.maxX(), b.maxX()) - minX,
                    std::max(a.maxY(), b.maxY()) - minY};
}

// The whole number nearest to `value`, halves away from zero, when there is one that fits.
std::optional<std::int64_t> wholeNumber(double value) {
  const double rounded = std::round(value);
  // 2^63: every double below it and at or above its negative fits.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
    // NaN and the infinities end here too; casting them, or a value out of range, to an integer
    // would be undefined.
    return std::nullopt;
  }
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

// An x of 10 with a width of -4 spans 6 to 10.
double ScreenRect::minX() const { return std::min(x, x + width); }
double ScreenRect::maxX() const { return std::max(x, x + width); }
double ScreenRect::minY() const { return std::min(y, y + height); }
double ScreenRect::maxY() const { return std::max(y, y + height); }

ScreenRect ScreenArea::rect(ScreenPoint from, ScreenPoint to) {
  return ScreenRect{std::min(from.x, to.x), std::min(from.y, to.y), std::abs(from.x - to.x),
                    std::abs(from.y - to.y)};
}

ScreenRect ScreenArea::toCaptureSpace(const ScreenRect& rect, double mainHeight) {
  // The top edge becomes the new origin, hence maxY. With a main height of 900, a rectangle at y
  // 100 and 200 high has its top at 300 and lands at y 600. One reaching above the main screen
  // gets a negative y.
  return ScreenRect{rect.minX(), mainHeight - rect.maxY(), std::abs(rect.width),
                    std::abs(rect.height)};
}

std::optional<ScreenRect> ScreenArea::clamp(const ScreenRect& rect,
                                            const std::vector<ScreenRect>& screens) {
  std::optional<ScreenRect> joined;
  for (const ScreenRect& screen : screens) {
    const auto piece = intersection(rect, screen);
    if (!piece) continue;
    // Pieces 0 to 10 wide and 5 high, and 10 to 20 wide and 8 high, both from y 0, join to 20 by
    // 8.
    joined = joined ? unionOf(*joined, *piece) : *piece;
  }
  return joined;
}

bool ScreenArea::isSelection(const ScreenRect& rect) {
  // Both sides must reach the limit: 4 by 4 passes, 100 by 3 does not.
  return std::abs(rect.width) >= kSmallestSelection && std::abs(rect.height) >= kSmallestSelection;
}

std::string ScreenArea::label(const ScreenRect& rect) {
  const auto width = wholeNumber(std::abs(rect.width));
  const auto height = wholeNumber(std::abs(rect.height));
  if (!width || !height) return "0 \u00D7 0";
  return std::to_string(*width) + " \u00D7 " + std::to_string(*height);
}

}  // namespace crandle
