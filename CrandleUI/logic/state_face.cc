/*
 * Works out sizes for a round badge and decides when its check is animated, with plain functions
 * that keep no state.
 */
#include "CrandleUI/logic/state_face.h"

#include <algorithm>
#include <numbers>

namespace crandle::ui {

double ringWidth(double size) { return std::max(size / 12, 1.5); }

// Ten dashes and ten gaps share the circumference, hence 20 parts.
double ringDash(double side, double line) { return (side - line) * std::numbers::pi / 20; }

double countTextSize(int count, double size) { return (count < 10 ? 0.5 : 0.4) * size; }

RingBox ringBox(double width, double height, double line) {
  const double side = std::min(width, height);
  return {line / 2 + (width - side) / 2, line / 2 + (height - side) / 2, side - line};
}

bool drawsDoneAfter(const StateFace& before, const StateFace& after, bool current) {
  if (before == after) return current;
  return after.kind == StateFace::Kind::done && before.kind != StateFace::Kind::done;
}

}  // namespace crandle::ui
