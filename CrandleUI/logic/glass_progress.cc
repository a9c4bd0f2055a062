/*
 * Limits a value to 0…1 and sizes the fill, testing for NaN by name because every ordered
 * comparison with it is false.
 */
#include "CrandleUI/logic/glass_progress.h"

#include <algorithm>
#include <cmath>

namespace crandle::ui {

double progressFraction(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  return value > 1 ? 1 : value;
}

double progressFillWidth(double fraction, double width, double height) {
  return std::max(height, fraction * width);
}

}  // namespace crandle::ui
