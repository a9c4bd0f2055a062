/*
 * Keeps row positions in one of two forms: one height multiplied by the row index, or a table of
 * running sums. An empty tops_ marks the first form, and both top and rowAt choose their method by
 * it.
 */
#include "CrandleUI/logic/row_offsets.h"

#include <algorithm>
#include <cmath>

namespace crandle::ui {
namespace {

double usable(double height) { return std::isfinite(height) && height > 0 ? height : 0; }

}  // namespace

RowOffsets RowOffsets::fixed(int count, double height) {
  RowOffsets offsets;
  offsets.count_ = std::max(count, 0);
  offsets.fixed_ = usable(height);
  return offsets;
}

RowOffsets RowOffsets::varying(int count, const std::function<double(int)>& height) {
  RowOffsets offsets;
  offsets.count_ = std::max(count, 0);
  offsets.tops_.reserve(static_cast<std::size_t>(offsets.count_) + 1);
  double sum = 0;
  // The leading 0 keeps tops_ non-empty even for no rows.
  offsets.tops_.push_back(sum);
  for (int row = 0; row < offsets.count_; ++row) {
    sum += usable(height(row));
    offsets.tops_.push_back(sum);
  }
  return offsets;
}

double RowOffsets::top(int row) const {
  row = std::clamp(row, 0, count_);
  return tops_.empty() ? row * fixed_ : tops_[static_cast<std::size_t>(row)];
}

int RowOffsets::rowAt(double y) const {
  // The negated test also turns away NaN, and the total check rules out dividing by a height of 0.
  if (!(y >= 0) || y >= total()) return -1;
  if (tops_.empty()) return std::min(static_cast<int>(y / fixed_), count_ - 1);
  // The last row whose top is at or above y; rows of height 0 before it hold no y.
  const auto after = std::upper_bound(tops_.begin(), tops_.end(), y);
  // With tops 0, 10, 10, 30, y = 10 finds index 3 and gives row 2.
  return static_cast<int>(after - tops_.begin()) - 1;
}

}  // namespace crandle::ui
