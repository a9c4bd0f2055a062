#ifndef TARVIK_CRANDLEUI_LOGIC_TICK_TABLE_SURFACE_H_
#define TARVIK_CRANDLEUI_LOGIC_TICK_TABLE_SURFACE_H_

// What the tick table's coordinator drives: a table that keeps cells only for the rows on
// screen and recycles them per row kind. The table asks its data source (the coordinator) for
// the row count, the cells of rows coming on screen, heights, whether the user may select a
// row, and tells it of selection changes and double clicks. The Qt form is in
// CrandleUI/tick_table.h; tests drive a recording form.

#include <string>
#include <utility>
#include <vector>

#include "CrandleUI/logic/tick_table.h"

namespace crandle::ui {

// The view of one row, which keeps what it was made with and is only filled again.
template <typename ID, typename Content>
class TickTableCell {
 public:
  virtual ~TickTableCell() = default;
  virtual void fill(const TickFill<ID, Content>& fill) = 0;
};

template <typename ID, typename Content>
class TickTableSurface {
 public:
  using Cell = TickTableCell<ID, Content>;

  virtual ~TickTableSurface() = default;

  // The row count the table last took from its data source.
  virtual int numberOfRows() const = 0;
  // Takes the row count again; the cells on screen stay as they are.
  virtual void noteNumberOfRowsChanged() = 0;
  // Takes everything again: the count, the heights and a new cell for each row on screen.
  virtual void reloadData() = 0;
  // The rows on screen with their cells, by row index.
  virtual std::vector<std::pair<int, Cell*>> visibleCells() const = 0;
  // Selects exactly `row`, or no row; either tells the data source when the selection changed.
  virtual void selectRow(int row) = 0;
  virtual void deselectAll() = 0;
  // The selected and the last clicked row; -1 for none. Either may lie past the rows.
  virtual int selectedRow() const = 0;
  virtual int clickedRow() const = 0;
  virtual void scrollRowToVisible(int row) = 0;
  // A cell of `kind` that no row on screen uses: a recycled one, or a new one. The table owns
  // it; a cell handed out for a row stays that row's until the row leaves the screen.
  virtual Cell* reusableCell(const std::string& kind) = 0;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_TICK_TABLE_SURFACE_H_
