#ifndef TARVIK_CRANDLEUI_LOGIC_STATUS_GLYPH_H_
#define TARVIK_CRANDLEUI_LOGIC_STATUS_GLYPH_H_

// The figures of a menu-bar icon's state mark: a round hole cut from the icon's bottom-right
// corner and the mark inside it (a dot for attention, two bars for paused), on a grid of
// u = height / 18, and the spoken description of a marked icon.

#include <string>
#include <string_view>
#include <vector>

namespace crandle::ui {

enum class StatusMark { paused, attention };

// A rectangle in y-down image coordinates, with the corner radius of the rounded rectangle
// or oval drawn in it.
struct GlyphRect {
  double x = 0, y = 0, width = 0, height = 0;
  double radius = 0;

  friend bool operator==(const GlyphRect&, const GlyphRect&) = default;
};

struct GlyphFigures {
  GlyphRect hole;                // an oval, cleared
  std::vector<GlyphRect> marks;  // ovals (attention) or rounded bars (paused), filled
};

// The figures for an icon `height` high. The hole reaches 0.5u past the right and bottom
// edges of a square icon; on a wider icon it stays the same distance from the left edge.
GlyphFigures glyphFigures(StatusMark mark, double height);

// The base's description with the mark's words: "Tarvik, needs attention", ", paused".
std::string markedDescription(std::string_view base, StatusMark mark);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_STATUS_GLYPH_H_
