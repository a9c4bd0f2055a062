/*
 * Normalizes rectangles so that ones drawn in different directions can be measured and compared
 * alike, with the null rectangle handled apart.
 */
#include "CrandleKit/documents/rect.h"

#include <cmath>

namespace crandle {

bool Rect::isNull() const {
  constexpr double far = std::numeric_limits<double>::infinity();
  return x == far || y == far;
}

Rect Rect::standardized() const {
  if (isNull()) return null();
  Rect standard = *this;
  if (width < 0) {
    // The origin moves before the sign flips: x 10 with width -4 becomes x 6 with width 4.
    standard.x += width;
    standard.width = -width;
  }
  if (height < 0) {
    standard.y += height;
    standard.height = -height;
  }
  return standard;
}

double Rect::standardWidth() const { return standardized().width; }

double Rect::standardHeight() const { return standardized().height; }

bool operator==(const Rect& a, const Rect& b) {
  // Two null rectangles are equal whatever their other fields hold.
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  const Rect left = a.standardized();
  const Rect right = b.standardized();
  return left.x == right.x && left.y == right.y && left.width == right.width &&
         left.height == right.height;
}

}  // namespace crandle
