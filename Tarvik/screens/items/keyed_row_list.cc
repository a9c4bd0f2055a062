/*
 * Keeps a list whose rows are known by id, and the area around it that shows one part at a time. A
 * reload first maps each id to its new row and then asks for the cells again; the map tells which
 * pooled cells can be reused without robbing a row on screen. The area holds its parts in one
 * column, makes the busy bar and the warning on first use, and switches between them in one place.
 */
#include "Tarvik/screens/items/keyed_row_list.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "CrandleUI/card.h"
#include "CrandleUI/empty_state.h"
#include "CrandleUI/scroll_keys.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/warning_line.h"
#include "Tarvik/screens/logic/main_window.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

constexpr double kListCardRadius = 14;

}  // namespace

KeyedRowList::KeyedRowList(QWidget* parent) : RecyclingRowView(std::nullopt, parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Maximum makes the height hint a ceiling: the list may shrink and scroll but does not grow past
  // its rows.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  new crandle::ui::ScrollKeys(this, kListCardRadius);
}

QSize KeyedRowList::sizeHint() const {
  const int rows = numberOfRows();
  if (rows == 0) return QSize(0, 0);
  // Row rectangles move with scrolling, so the offset is added back, and bottom() is the last
  // pixel inside, hence the 1. Three rows of 40 scrolled by 30 end at 89, and 89 + 1 + 30 gives
  // 120.
  return QSize(0, rowRect(rows - 1).bottom() + 1 + verticalScrollBar()->value());
}

QSize KeyedRowList::minimumSizeHint() const {
  // A scroll area's own least height would stretch a short list's card below its rows.
  const QSize least = RecyclingRowView::minimumSizeHint();
  return QSize(least.width(), std::min(sizeHint().height(), least.height()));
}

void KeyedRowList::reloadRows() {
  indexOf_.clear();
  const int rows = rowCount();
  // Filled before reloadData(), since takeBackCell consults it for the new rows. Ids should be
  // unique: of two equal ones the later row stays in the map.
  for (int row = 0; row < rows; ++row) indexOf_[rowId(row)] = row;
  reloadData();
  // The height hint depends on the rows, so the layout has to ask for it again.
  updateGeometry();
}

crandle::ui::RecycledCell* KeyedRowList::takeBackCell(const std::string& kind, int row) {
  const std::string id = rowId(row);
  // The row's own cell is tried first, so that a row that only moved keeps its widgets.
  if (auto* own = dequeueReusableCell(
          kind, [&](const crandle::ui::RecycledCell& cell) { return cellId(cell) == id; }))
    return own;
  return dequeueReusableCell(kind, [&](const crandle::ui::RecycledCell& cell) {
    const auto at = indexOf_.find(cellId(cell));
    // A cell is free when its row has left the list or lies outside the viewport. Others are left
    // for the visible rows they belong to.
    return at == indexOf_.end() || !rowRect(at->second).intersects(viewport()->rect());
  });
}

ListArea::ListArea(Area area, KeyedRowList* list, QWidget* parent)
    : QWidget(parent),
      empty_(new crandle::ui::EmptyState(areaSymbol(area), qText(Words::emptyTitle(area)),
                                         qText(Words::emptyLine(area)), std::nullopt, true)),
      card_(new crandle::ui::Card(kListCardRadius)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(empty_, 1);
  auto* inCard = new QVBoxLayout(card_);
  inCard->setContentsMargins(0, 0, 0, 0);
  inCard->addWidget(list);
  list->setAccessibleName(qText(Words::area(area)));
  card_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  column->addWidget(card_);
  // This stretch is item 2 of the column, and showOnly sets it by that index, so further parts
  // must be added after it.
  column->addStretch(0);
}

crandle::ui::EmptyState* ListArea::emptyState() const {
  // isHidden() tells of the part itself, so the answer does not depend on the window being on
  // screen.
  return empty_->isHidden() ? nullptr : empty_;
}

crandle::ui::Card* ListArea::card() const { return card_->isHidden() ? nullptr : card_; }

QWidget* ListArea::busyBar() const { return busy_ && !busy_->isHidden() ? busy_ : nullptr; }

WarningLine* ListArea::warning() const {
  return warning_ && !warning_->isHidden() ? warning_ : nullptr;
}

void ListArea::showRows(bool any) { showOnly(any ? static_cast<QWidget*>(card_) : empty_); }

void ListArea::showReading(const std::string& sentence) {
  if (!busy_) {
    busy_ = centredBusyBar(sentence, kBusyWidth);
    static_cast<QVBoxLayout*>(layout())->addWidget(busy_, 1);
  }
  showOnly(busy_);
}

void ListArea::showWarning(const std::string& words) {
  if (!warning_) {
    warning_ = new WarningLine(words);
    static_cast<QVBoxLayout*>(layout())->addWidget(warning_, 1, Qt::AlignTop);
  }
  // A warning made earlier still has its old words, so they are set each time.
  warning_->setWords(words);
  showOnly(warning_);
}

// Parts not made yet are null and passed over, so callers make theirs first.
void ListArea::showOnly(QWidget* shown) {
  for (QWidget* part : {static_cast<QWidget*>(empty_), static_cast<QWidget*>(card_), busy_,
                        static_cast<QWidget*>(warning_)})
    if (part) part->setVisible(part == shown);
  // The card takes the room its rows need; below it the stretch takes the rest.
  static_cast<QVBoxLayout*>(layout())->setStretch(2, shown == card_ ? 1 : 0);
}

}  // namespace tarvik::screens
