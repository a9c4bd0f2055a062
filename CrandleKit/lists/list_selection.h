#ifndef TARVIK_CRANDLEKIT_LISTS_LIST_SELECTION_H_
#define TARVIK_CRANDLEKIT_LISTS_LIST_SELECTION_H_

// The model behind a list that is walked with the keyboard and clicked into: the rows shown,
// the row with the focus (`current`), the selected rows and the row a shift-extension is
// measured from (the anchor). It knows no view; list views hand it key presses and clicks.
//
// Two kinds:
//   - `highlight`: a plain click or an arrow key selects exactly one row, shift extends from the
//     anchor, and command adds or removes one row but never removes the last selected one.
//   - `ticks`: the selected rows are the ticked ones. Plain moves of the focus leave the ticks
//     alone, extending moves add the rows they span, and ticks of rows a filter hides stay.
//
// A plain value; each copy belongs to its holder. Positions are found by scanning `rows` from
// the start (the first match counts); `selected` is a hash set.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

namespace crandle {

template <class Row>
class ListSelection {
 public:
  enum class Kind { highlight, ticks };

  // An empty selection of `kind`: no rows, no current row, nothing selected, no anchor.
  explicit ListSelection(Kind kind = Kind::highlight) : kind_(kind) {}

  Kind kind() const { return kind_; }
  const std::vector<Row>& rows() const { return rows_; }
  const std::optional<Row>& current() const { return current_; }
  // May hold rows that are no longer listed (only in a `ticks` list, see `update`).
  const std::unordered_set<Row>& selected() const { return selected_; }

  // The listed rows that are selected, in row order.
  std::vector<Row> ordered() const {
    std::vector<Row> rows;
    for (const Row& row : rows_) {
      if (selected_.contains(row)) rows.push_back(row);
    }
    return rows;
  }
  // The position of the current row; nothing without one or when it is not listed.
  std::optional<std::size_t> index() const { return current_ ? position(*current_) : std::nullopt; }

  // Replaces the rows and repairs the focus and the selection: a `highlight` list drops the
  // selected rows that left and keeps its current row when still listed (selecting it when
  // nothing else stayed), else starts over on the first row; a `ticks` list keeps every tick
  // and moves a current row that left to the first row.
  void update(std::vector<Row> rows) {
    rows_ = std::move(rows);
    repair();
  }
  // Takes every row equal to `row` out of the rows, as `update` with the rows left would,
  // without copying the rows that stay.
  void remove(const Row& row) {
    std::erase(rows_, row);
    repair();
  }

  // Moves the focus by `step` rows, stopping at either end; extends from the anchor when asked.
  void move(std::int64_t step, bool extend) {
    if (rows_.empty()) return;
    const auto last = static_cast<std::int64_t>(rows_.size() - 1);
    const auto start = static_cast<std::int64_t>(index().value_or(0));
    // Saturating, so that no step is too large.
    const std::int64_t target = step >= 0 ? (step > last - start ? last : start + step)
                                          : (step < -start ? 0 : start + step);
    moveTo(rows_[static_cast<std::size_t>(target)], extend);
  }

  // Moves the focus to the first (`top`) or the last row.
  void moveToEnd(bool top, bool extend) {
    if (rows_.empty()) return;
    moveTo(top ? rows_.front() : rows_.back(), extend);
  }

  // A mouse click on `row`; rows that are not listed are ignored. Shift (with or without
  // command) extends; command alone flips one row; a plain click moves the focus there.
  void click(const Row& row, bool shift, bool command) {
    if (!position(row)) return;
    if (shift) return moveTo(row, true);
    if (!command) return moveTo(row, false);
    if (kind_ == Kind::ticks) {
      if (!selected_.erase(row)) selected_.insert(row);
      focusOn(row);
    } else if (selected_.contains(row) && selected_.size() >= 2) {
      deselectNearest(row);
    } else {
      selected_.insert(row);
      focusOn(row);
    }
  }

  // A click on `row` with command held.
  void toggle(const Row& row) { click(row, false, true); }

  // Selects every listed row for which `include` holds: in place of the selection for
  // `highlight`, beside the ticks already set for `ticks`. Gives a list without a current row
  // its first row.
  void selectAll(const std::function<bool(const Row&)>& include) {
    if (kind_ == Kind::highlight) selected_.clear();
    for (const Row& row : rows_) {
      if (include(row)) selected_.insert(row);
    }
    if (!current_ && !rows_.empty()) current_ = rows_.front();
  }

  // Swaps selected and unselected listed rows (unlisted ticks stay); the anchor becomes the
  // current row, which in a `highlight` list moves to the first selected row when it lost its
  // selection.
  void invert() {
    std::unordered_set<Row> flipped;
    for (const Row& row : selected_) {
      if (!position(row)) flipped.insert(row);
    }
    for (const Row& row : rows_) {
      if (!selected_.contains(row)) flipped.insert(row);
    }
    selected_ = std::move(flipped);
    if (kind_ == Kind::highlight && (!current_ || !selected_.contains(*current_))) {
      const std::vector<Row> rows = ordered();
      current_ = rows.empty() ? std::nullopt : std::optional<Row>(rows.front());
    }
    anchor_ = current_;
  }

  // Clears the selection as far as the kind allows: a `highlight` list keeps its current row.
  void selectNone() {
    selected_.clear();
    if (kind_ == Kind::highlight && current_) selected_.insert(*current_);
    anchor_ = current_;
  }

  // Puts the focus on `row` as a plain click would, when it is listed; the ticks of a `ticks`
  // list stay as they are.
  void set(const Row& row) {
    if (position(row)) moveTo(row, false);
  }

  friend bool operator==(const ListSelection&, const ListSelection&) = default;

 private:
  // The step after new rows: the focus and the selection follow them, as `update` says.
  void repair() {
    const bool currentListed = current_ && position(*current_);
    if (kind_ == Kind::ticks) {
      if (!currentListed) focusFirstRow();
      return;
    }
    std::erase_if(selected_, [this](const Row& row) { return !position(row); });
    if (currentListed) {
      if (selected_.empty()) selected_.insert(*current_);
      return;
    }
    focusFirstRow();
    selected_.clear();
    if (current_) selected_.insert(*current_);
  }

  std::optional<std::size_t> position(const Row& row) const {
    const auto found = std::find(rows_.begin(), rows_.end(), row);
    if (found == rows_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - rows_.begin());
  }

  void focusOn(const Row& row) {
    current_ = row;
    anchor_ = row;
  }

  void focusFirstRow() {
    current_ = rows_.empty() ? std::nullopt : std::optional<Row>(rows_.front());
    anchor_ = current_;
  }

  // The common step of moves, plain and shift clicks and `set`.
  void moveTo(const Row& row, bool extend) {
    current_ = row;
    if (extend) {
      const auto from = position(anchor_.value_or(row));
      const auto to = position(row);
      if (from && to) {
        if (kind_ == Kind::highlight) selected_.clear();
        for (std::size_t i = std::min(*from, *to); i <= std::max(*from, *to); ++i) {
          selected_.insert(rows_[i]);
        }
        return;
      }
    }
    anchor_ = row;
    if (kind_ == Kind::highlight) selected_ = {row};
  }

  // Command-click on one of several selected rows of a `highlight` list: the row leaves the
  // selection and the focus goes to the nearest selected row, the earlier one on a tie.
  void deselectNearest(const Row& row) {
    const std::size_t at = *position(row);
    selected_.erase(row);
    std::optional<Row> nearest;
    std::size_t best = 0;
    for (const Row& candidate : ordered()) {
      const std::size_t there = *position(candidate);
      const std::size_t distance = there > at ? there - at : at - there;
      if (!nearest || distance < best) {
        nearest = candidate;
        best = distance;
      }
    }
    current_ = nearest;
    anchor_ = nearest;
  }

  Kind kind_;
  std::vector<Row> rows_;
  std::optional<Row> current_;
  std::unordered_set<Row> selected_;
  std::optional<Row> anchor_;
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_LISTS_LIST_SELECTION_H_
