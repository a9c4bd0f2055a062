#ifndef TARVIK_CRANDLEUI_LOGIC_ROW_OFFSETS_H_
#define TARVIK_CRANDLEUI_LOGIC_ROW_OFFSETS_H_

// Where the rows of a list lie from top to bottom: rows of one height, or each of its own
// height kept as running sums, so that a row's top and the row at a given y are found without
// a walk over all rows. Heights that are negative or not finite count as 0.

#include <functional>
#include <vector>

namespace crandle::ui {

class RowOffsets {
 public:
  // No rows.
  RowOffsets() = default;
  // `count` rows of `height` each.
  static RowOffsets fixed(int count, double height);
  // `count` rows whose heights `height(row)` gives, asked once per row in order.
  static RowOffsets varying(int count, const std::function<double(int)>& height);

  int count() const { return count_; }
  // The top of `row` (0 <= row <= count; `count` gives the bottom of the last row).
  double top(int row) const;
  double height(int row) const { return top(row + 1) - top(row); }
  double total() const { return top(count_); }
  // The row whose span [top, top + height) holds `y`, or -1 when no row does.
  int rowAt(double y) const;

 private:
  int count_ = 0;
  double fixed_ = 0;
  std::vector<double> tops_;  // count + 1 running sums; empty for rows of one height
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_ROW_OFFSETS_H_
