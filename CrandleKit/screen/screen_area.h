#ifndef TARVIK_CRANDLEKIT_SCREEN_SCREEN_AREA_H_
#define TARVIK_CRANDLEKIT_SCREEN_SCREEN_AREA_H_

// The geometry behind selecting an area of the screen. Rectangles and points are in global
// screen coordinates of the window system (points, origin at the lower-left corner of the main
// screen, y growing upwards) unless said otherwise. A rectangle's minimum and maximum x and y
// hold also for a negative width or height.

#include <optional>
#include <string>
#include <vector>

namespace crandle {

struct ScreenPoint {
  double x = 0;
  double y = 0;

  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double minX() const;
  double maxX() const;
  double minY() const;
  double maxY() const;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenArea {
  // The rectangle between two dragged points, in either order; never of negative size.
  static ScreenRect rect(ScreenPoint from, ScreenPoint to);
  // The rectangle in screen-capture coordinates: origin at the main screen's top-left corner,
  // y growing downwards; its size without sign.
  static ScreenRect toCaptureSpace(const ScreenRect& rect, double mainHeight);
  // The smallest rectangle around the parts of `rect` on the screens (each part of positive
  // width and height); nothing when no such part exists. Where `rect` spans screens of
  // different sizes, the result may take in strips that lie on no screen.
  static std::optional<ScreenRect> clamp(const ScreenRect& rect,
                                         const std::vector<ScreenRect>& screens);
  // At least 4 × 4 points (sizes without sign); anything smaller is a click, not a selection.
  static bool isSelection(const ScreenRect& rect);
  // "W × H" (U+00D7 between blanks) of the width and the height without sign, each rounded to the
  // nearest whole number, halves away from zero; "0 × 0" when either is not finite or does not fit
  // a whole number.
  static std::string label(const ScreenRect& rect);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_SCREEN_SCREEN_AREA_H_
