#ifndef TARVIK_CRANDLEUI_LOGIC_WINDOW_GEOMETRY_H_
#define TARVIK_CRANDLEUI_LOGIC_WINDOW_GEOMETRY_H_

// The pure geometry of glass windows, in Qt's coordinates (y grows downwards): where a window
// opens, following the content's height, and the padding of a window's bottom bar.

#include <optional>

namespace crandle::ui {

struct WindowRect {
  double x = 0, y = 0, width = 0, height = 0;

  double bottom() const { return y + height; }
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The frame of a fixed-size window whose content reports the height `contentHeight`, or
// nothing when it stays as it is. The target height is the content height rounded up, at
// most the screen's available height; a change of 0.5 px or less is none. The top edge stays
// put, then the window is kept on the available area: its bottom no lower than the area's,
// its top no higher. Without a screen nothing limits it.
std::optional<WindowRect> followHeight(const WindowRect& frame, double contentHeight,
                                       const std::optional<WindowRect>& available);

// Where a resizable window first opens: `width` by `height`, but no larger than the screen's
// available area unless its least size `minWidth` by `minHeight` is, centred on that area and
// kept on it (never above or left of it). Without a screen, that size at the origin.
WindowRect openingFrame(double width, double height, double minWidth, double minHeight,
                        const std::optional<WindowRect>& available);

struct Margins {
  double left = 0, top = 0, right = 0, bottom = 0;

  friend bool operator==(const Margins&, const Margins&) = default;
};

// The padding of a window's bottom bar: `edge` at the sides and below, at least 18 each, and
// 18 above when it carries its top rule (a 1 px Surface.hairline line), none without.
Margins windowFootMargins(double edge, bool rule);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_WINDOW_GEOMETRY_H_
