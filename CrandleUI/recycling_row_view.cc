/*
 * Shows a long list with cells only for the rows in view, moving cells between onScreen_, by row,
 * and pool_, by kind. offsets_ holds the row positions, from which the scroll range, row
 * rectangles, hit tests and visible rows are worked out. A change of data therefore takes the
 * heights first, then corrects the selection and the scroll range, and lays out the cells last.
 * Scrolling and resizing reuse the heights already taken.
 */
#include "CrandleUI/recycling_row_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

namespace crandle::ui {
namespace {

// Rounds to the nearest pixel and caps the result at half of INT_MAX, leaving room to add a page
// height without overflow.
int pixel(double y) { return static_cast<int>(std::min<double>(std::lround(y), INT_MAX / 2)); }

}  // namespace

RecyclingRowView::RecyclingRowView(std::optional<double> rowHeight, QWidget* parent)
    : QAbstractScrollArea(parent), rowHeight_(rowHeight) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
}

// Rows still in view keep the cells they have; reloadData is the one that asks for each of them
// anew.
void RecyclingRowView::noteNumberOfRowsChanged() {
  takeHeights();
  if (selected_ >= numberOfRows()) deselectAll();
  updateScrollBar();
  layOutRows();
}

void RecyclingRowView::reloadData() {
  // Emptying onScreen_ first makes layOutRows call cellFor for each visible row, with the old
  // cells already in the pool for reuse.
  const std::map<int, RecycledCell*> shown = std::exchange(onScreen_, {});
  for (const auto& [row, cell] : shown) pool(cell);
  takeHeights();
  if (selected_ >= numberOfRows()) deselectAll();
  updateScrollBar();
  layOutRows();
}

void RecyclingRowView::selectRow(int row) {
  // Row -1 is let through and clears the selection; other rows out of range change nothing.
  if (row != -1 && (row < 0 || row >= numberOfRows())) return;
  if (row == selected_) return;
  selected_ = row;
  selectionChanged();
}

void RecyclingRowView::scrollRowToVisible(int row) {
  if (row < 0 || row >= numberOfRows()) return;
  const int top = pixel(offsets_.top(row));
  const int bottom = pixel(offsets_.top(row + 1));
  const int page = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  // A row taller than the page shows its top. Otherwise the view moves as little as it can: with
  // rows of 20, a page of 100 and the bar at 0, row 7 ends at 160 and the bar goes to 60.
  if (top < bar->value() || bottom - top > page)
    bar->setValue(top);
  else if (bottom > bar->value() + page)
    bar->setValue(bottom - page);
}

RecycledCell* RecyclingRowView::dequeueReusableCell(const std::string& kind) {
  const auto found = pool_.find(kind);
  if (found == pool_.end() || found->second.empty()) return nullptr;
  // The cell leaves the pool here and is tracked again once layOutRows puts it in onScreen_.
  RecycledCell* cell = found->second.back();
  found->second.pop_back();
  return cell;
}

RecycledCell* RecyclingRowView::dequeueReusableCell(
    const std::string& kind, const std::function<bool(const RecycledCell&)>& fits) {
  const auto found = pool_.find(kind);
  if (found == pool_.end()) return nullptr;
  std::vector<RecycledCell*>& pooled = found->second;
  const auto fitting =
      std::find_if(pooled.rbegin(), pooled.rend(), [&](RecycledCell* cell) { return fits(*cell); });
  if (fitting == pooled.rend()) return nullptr;
  RecycledCell* cell = *fitting;
  // Turns the reverse iterator into a forward one to the same cell: base() alone points one
  // element further on.
  pooled.erase(std::next(fitting).base());
  return cell;
}

int RecyclingRowView::rowAt(QPoint viewportPoint) const {
  if (!viewport()->rect().contains(viewportPoint)) return -1;
  // The half pixel tests the middle of the pixel: with rows of 20, y = 19 becomes 19.5 in the
  // first row and y = 20 becomes 20.5 in the second.
  return offsets_.rowAt(viewportPoint.y() + verticalScrollBar()->value() + 0.5);
}

QRect RecyclingRowView::rowRect(int row) const {
  const int scrolled = verticalScrollBar()->value();
  const int top = pixel(offsets_.top(row)) - scrolled;
  // Both edges are rounded from the offsets, so neighbours share an edge. Rows of 10.4 get edges
  // 0, 10, 21 and 31, which makes them 10, 11 and 10 high without gaps.
  const int bottom = pixel(offsets_.top(row + 1)) - scrolled;
  return QRect(0, top, viewport()->width(), bottom - top);
}

int RecyclingRowView::cellsOfKind(const std::string& kind) const {
  const auto pooled = pool_.find(kind);
  int count = pooled == pool_.end() ? 0 : static_cast<int>(pooled->second.size());
  for (const auto& [row, cell] : onScreen_) count += cell->kind() == kind;
  return count;
}

bool RecyclingRowView::event(QEvent* event) {
  // Taken keys are accepted at the shortcut stage, so no window shortcut fires for them.
  if (event->type() == QEvent::ShortcutOverride && takesKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QAbstractScrollArea::event(event);
}

void RecyclingRowView::keyPressEvent(QKeyEvent* event) {
  if (!takesKey(*event)) return QAbstractScrollArea::keyPressEvent(event);
  event->accept();
  runKey(*event);
}

void RecyclingRowView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  event->accept();
  setFocus(Qt::MouseFocusReason);
  clickAt(event->position().toPoint());
}

void RecyclingRowView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  event->accept();
  setFocus(Qt::MouseFocusReason);
  // Qt sends this event in place of the second press, so the click is handled here too and
  // clicked_ is current when doubleClicked runs.
  clickAt(event->position().toPoint());
  doubleClicked();
}

void RecyclingRowView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBar();
  layOutRows();
}

// The contents are not shifted; each visible cell gets its new place from the scroll bar's value.
void RecyclingRowView::scrollContentsBy(int, int) { layOutRows(); }

void RecyclingRowView::takeHeights() {
  const int count = std::max(0, rowCount());
  offsets_ = rowHeight_ ? RowOffsets::fixed(count, *rowHeight_)
                        : RowOffsets::varying(count, [this](int row) { return rowHeightAt(row); });
}

void RecyclingRowView::updateScrollBar() {
  const int page = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(page);
  bar->setSingleStep(rowHeight_ ? std::max(1, pixel(*rowHeight_)) : 20);
  // A total of 1000 on a page of 300 gives 0 to 700. A value beyond the new end is clamped, which
  // can run layOutRows through scrollContentsBy, so offsets_ must be current by now.
  bar->setRange(0, std::max(0, pixel(offsets_.total()) - page));
}

void RecyclingRowView::layOutRows() {
  const int scrolled = verticalScrollBar()->value();
  const int page = viewport()->height();
  // This empty range stands when there is no page or no row, and sends every shown cell to the
  // pool.
  int first = 0, last = -1;
  if (page > 0 && numberOfRows() > 0) {
    first = offsets_.rowAt(scrolled);
    last = offsets_.rowAt(scrolled + page - 1);
    // The page reaches past the last row, so the rows end there.
    if (last < 0) last = numberOfRows() - 1;
    if (first < 0) first = 0, last = -1;
  }
  // Cells that left the view are pooled before new rows ask for theirs, so cellFor can reuse them
  // in the same pass.
  for (auto it = onScreen_.begin(); it != onScreen_.end();) {
    if (it->first < first || it->first > last) {
      pool(it->second);
      it = onScreen_.erase(it);
    } else {
      ++it;
    }
  }
  for (int row = first; row <= last; ++row) {
    const auto shown = onScreen_.find(row);
    RecycledCell* cell = shown != onScreen_.end() ? shown->second : cellFor(row);
    // A row without a cell stays blank and is asked for again at the next layout.
    if (!cell) continue;
    onScreen_[row] = cell;
    // setParent hides a widget, so show has to come after it.
    if (cell->parentWidget() != viewport()) cell->setParent(viewport());
    cell->setGeometry(rowRect(row));
    cell->show();
  }
}

void RecyclingRowView::pool(RecycledCell* cell) {
  cell->hide();
  pool_[cell->kind()].push_back(cell);
}

void RecyclingRowView::clickAt(QPoint viewportPoint) {
  const int row = rowAt(viewportPoint);
  // Kept even when the click hits no row (-1) or the row may not be selected.
  clicked_ = row;
  if (row >= 0 && shouldSelect(row)) selectRow(row);
}

}  // namespace crandle::ui
