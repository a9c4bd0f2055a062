#ifndef TARVIK_CRANDLEUI_RECYCLING_ROW_VIEW_H_
#define TARVIK_CRANDLEUI_RECYCLING_ROW_VIEW_H_

// A scroll area whose viewport holds widgets only for the rows on screen. A cell leaving the
// screen goes into a pool of its kind and is handed out again for a row coming on screen.
// Rows have one fixed height or each its own (kept as running sums); one column as wide as the
// viewport; a vertical scroll bar only when needed, never a horizontal one; no header, grid,
// background or selection highlight of its own. Its rows, cells and what selection and keys
// do come from a subclass (the hooks below). Main thread only.

#include <QAbstractScrollArea>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CrandleUI/logic/row_offsets.h"

namespace crandle::ui {

// The widget of one row, made for one kind of row.
class RecycledCell : public QWidget {
 public:
  explicit RecycledCell(std::string kind) : kind_(std::move(kind)) {}
  const std::string& kind() const { return kind_; }

 private:
  std::string kind_;
};

class RecyclingRowView : public QAbstractScrollArea {
 public:
  // `rowHeight`: every row this high; absent: each row's height is asked of `rowHeightAt`.
  explicit RecyclingRowView(std::optional<double> rowHeight, QWidget* parent = nullptr);

  std::optional<double> rowHeight() const { return rowHeight_; }
  // The row count last taken from `rowCount`.
  int numberOfRows() const { return offsets_.count(); }
  // Takes the row count again; cells on screen stay, rows past the end lose theirs.
  void noteNumberOfRowsChanged();
  // Takes count and heights again; every row on screen gets a new cell.
  void reloadData();
  // The rows on screen and their cells.
  const std::map<int, RecycledCell*>& cellsOnScreen() const { return onScreen_; }

  // The selection: one row or none (-1). Changing it calls `selectionChanged`.
  void selectRow(int row);
  void deselectAll() { selectRow(-1); }
  int selectedRow() const { return selected_; }
  // The row of the last click, or -1.
  int clickedRow() const { return clicked_; }
  // Scrolls as little as needed to show the whole row (its top when it is taller than the
  // viewport).
  void scrollRowToVisible(int row);
  // A pooled cell of `kind`, or null.
  RecycledCell* dequeueReusableCell(const std::string& kind);
  // The pooled cell of `kind` that `fits` takes, or null: a subclass that fills cells by an
  // identity takes back the cell that showed the row before, so an insertion or a reload
  // leaves the cells of unchanged rows as they were.
  RecycledCell* dequeueReusableCell(const std::string& kind,
                                    const std::function<bool(const RecycledCell&)>& fits);

  // The row under a point of the viewport, or -1; a row's place in the viewport.
  int rowAt(QPoint viewportPoint) const;
  QRect rowRect(int row) const;
  // Cells alive for `kind`: on screen and pooled.
  int cellsOfKind(const std::string& kind) const;

 protected:
  // What the view asks of its subclass.
  virtual int rowCount() = 0;
  virtual double rowHeightAt(int row) = 0;
  // The cell to show `row` in (from the pool or new), or null.
  virtual RecycledCell* cellFor(int row) = 0;
  virtual bool shouldSelect(int row) = 0;
  virtual void selectionChanged() = 0;
  virtual void doubleClicked() = 0;
  // Whether the subclass takes the key; such keys are consumed, also ahead of shortcuts.
  virtual bool takesKey(const QKeyEvent& event) = 0;
  virtual void runKey(const QKeyEvent& event) = 0;

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void takeHeights();
  void updateScrollBar();
  // Pools the cells of rows off screen, places those on screen and asks for missing ones.
  void layOutRows();
  void pool(RecycledCell* cell);
  void clickAt(QPoint viewportPoint);

  std::optional<double> rowHeight_;
  RowOffsets offsets_;
  std::map<int, RecycledCell*> onScreen_;
  std::unordered_map<std::string, std::vector<RecycledCell*>> pool_;
  int selected_ = -1;
  int clicked_ = -1;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_RECYCLING_ROW_VIEW_H_
