#ifndef TARVIK_CRANDLEUI_LOGIC_AREA_SELECTION_H_
#define TARVIK_CRANDLEUI_LOGIC_AREA_SELECTION_H_

// The area selector's model: the screens it covers, the press, the drag and the result, and
// where its pills go. Points and rectangles are in the window system's global coordinates of
// ScreenArea (y up from the primary screen's bottom); `fromTopDown` turns Qt's global
// coordinates (y down from the primary screen's top) into them at the boundary.

#include <optional>
#include <vector>

#include "CrandleKit/screen/screen_area.h"

namespace crandle::ui {

// A point of Qt's global coordinates in ScreenArea's: y′ = the primary screen's height − y.
ScreenPoint fromTopDown(double x, double y, double primaryHeight);
// A rectangle of Qt's global coordinates (top-left origin) in ScreenArea's.
ScreenRect fromTopDown(const ScreenRect& topDown, double primaryHeight);

class AreaSelection {
 public:
  // The screens' frames in list order, and the pointer at the start: the hint shows on the
  // screen under it.
  AreaSelection(std::vector<ScreenRect> screens, ScreenPoint pointer);

  const std::vector<ScreenRect>& screens() const { return screens_; }
  bool showsHint(std::size_t screen) const { return hints_.at(screen); }

  // The press: the hint leaves every screen, and the selection starts there.
  void begin(ScreenPoint at);
  void drag(ScreenPoint at);
  // The result of the release: nothing without a press or for a click (under 4 × 4), else the
  // rectangle fitted to the screens.
  std::optional<ScreenRect> end(ScreenPoint at) const;

  // The selection in the coordinates of screen `screen` (origin at its frame's origin; maybe
  // outside it); nothing before a press.
  std::optional<ScreenRect> selectionOn(std::size_t screen) const;

 private:
  std::vector<ScreenRect> screens_;
  std::vector<bool> hints_;
  std::optional<ScreenPoint> start_;
  std::optional<ScreenRect> selection_;
};

// `pill` moved to lie 8 inside `bounds`: raised to the lower limit, then lowered to the upper
// one (which wins when the view is too small).
ScreenRect heldInside(ScreenRect pill, const ScreenRect& bounds);
// The size pill for text of `textWidth` × `textHeight` under a selection of a view: 16 and 8
// wider and higher than the text, right edge on the selection's, top 8 below its bottom, held
// inside the view. All in the view's coordinates, y up.
ScreenRect sizePill(const ScreenRect& selection, double textWidth, double textHeight,
                    const ScreenRect& bounds);
// The hint pill: 32 and 18 wider and higher than the text, centred in the view, held inside.
ScreenRect hintPill(double textWidth, double textHeight, const ScreenRect& bounds);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_AREA_SELECTION_H_
