/*
 * Scales fixed grid figures to an icon's height and words its description; glyphFigures passes
 * each figure through upward.
 */
#include "CrandleUI/logic/status_glyph.h"

#include "CrandleKit/text/copy.h"

namespace crandle::ui {
namespace {

// A rectangle given with its bottom-left corner in upward coordinates, turned y-down.
GlyphRect upward(double height, double u, double x, double y, double w, double h, double r) {
  // The top edge, y + h, becomes the y-down origin: at height 18 the hole starts at 18 - 8.5 = 9.5
  // and ends at 18.5.
  return {x * u, height - (y + h) * u, w * u, h * u, r * u};
}

}  // namespace

GlyphFigures glyphFigures(StatusMark mark, double height) {
  const double u = height / 18;
  GlyphFigures figures;
  figures.hole = upward(height, u, 9.5, -0.5, 9, 9, 4.5);
  if (mark == StatusMark::attention) {
    // A radius of half the side makes this square a circle.
    figures.marks.push_back(upward(height, u, 11.5, 1, 5.5, 5.5, 2.75));
  } else {
    figures.marks.push_back(upward(height, u, 11.5, 1, 1.8, 5.5, 0.9));
    figures.marks.push_back(upward(height, u, 14.5, 1, 1.8, 5.5, 0.9));
  }
  return figures;
}

std::string markedDescription(std::string_view base, StatusMark mark) {
  return Copy::MenuBar::marked(base, mark == StatusMark::paused);
}

}  // namespace crandle::ui
