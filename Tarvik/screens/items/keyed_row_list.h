#ifndef TARVIK_TARVIK_SCREENS_ITEMS_KEYED_ROW_LIST_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_KEYED_ROW_LIST_H_

// The lists of the Held and Log areas: a recycling list of rows known by an id, in a card as
// tall as its rows (no taller than the room it has), or the area's empty state in its place, or
// a busy bar in the place of both while the rows are still being read, or a warning there when
// they cannot be read.
// A reload gives each row on screen back the cell that showed it before, so a row that only
// moved keeps its widgets as they were. No selection or scroll bar of its own; it scrolls, also
// from the keyboard (crandle::ui::ScrollKeys). Main thread only.

#include <QWidget>
#include <string>
#include <unordered_map>

#include "CrandleUI/recycling_row_view.h"
#include "TarvikCore/app/area.h"

namespace crandle::ui {
class Card;
class EmptyState;
}  // namespace crandle::ui

namespace tarvik::screens {

class WarningLine;

class KeyedRowList : public crandle::ui::RecyclingRowView {
 public:
  explicit KeyedRowList(QWidget* parent = nullptr);

  // The rows' whole height; at the least, that of the rows or a scroll area's, the smaller.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // The id of row `row`, and of the row `cell` shows ("" for none).
  virtual std::string rowId(int row) const = 0;
  virtual std::string cellId(const crandle::ui::RecycledCell& cell) const = 0;

  // Takes the rows again; every row on screen is asked for its cell anew.
  void reloadRows();
  // A pooled cell of `kind` for `row`: the one that showed it, else one whose row is off
  // screen; null when there is none.
  crandle::ui::RecycledCell* takeBackCell(const std::string& kind, int row);

  bool shouldSelect(int) override { return false; }
  void selectionChanged() override {}
  void doubleClicked() override {}
  bool takesKey(const QKeyEvent&) override { return false; }
  void runKey(const QKeyEvent&) override {}

 private:
  std::unordered_map<std::string, int> indexOf_;
};

// An area's body: its list in a card of radius 14 at the top, or its empty state (the area's
// symbol, title and line, prominent, centred) while the list has no rows, or only a busy bar
// (at most 420 wide, centred) while they are being read.
class ListArea : public QWidget {
 public:
  static constexpr int kBusyWidth = 420;

  ListArea(Area area, KeyedRowList* list, QWidget* parent = nullptr);

  // Null while the list has no rows / while it has some / while the busy bar shows.
  crandle::ui::EmptyState* emptyState() const;
  crandle::ui::Card* card() const;
  // The busy bar's holder (it takes the whole area); null unless it shows.
  QWidget* busyBar() const;
  // The warning shown in the place of the list and the empty state; null unless it shows.
  WarningLine* warning() const;

 protected:
  // Shows the card when `any`, else the empty state.
  void showRows(bool any);
  // Shows only a busy bar, with neither progress nor stop button, until showRows; it says the
  // `sentence` it was first shown with.
  void showReading(const std::string& sentence);
  // Shows only the warning `words`, at the top, until showRows or showReading.
  void showWarning(const std::string& words);

 private:
  // Shows `shown` alone of the empty state, the card, the busy bar and the warning.
  void showOnly(QWidget* shown);

  crandle::ui::EmptyState* empty_;
  crandle::ui::Card* card_;
  QWidget* busy_ = nullptr;         // made the first time it shows
  WarningLine* warning_ = nullptr;  // made the first time it shows
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_KEYED_ROW_LIST_H_
