#ifndef TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_COLUMN_H_
#define TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_COLUMN_H_

// The startup list's column, 460 wide: the filter chips with their counts, the line of the
// places the look could not open (when there are any), then a scroll view
// without scroll bars holding the groups of the chosen filter (a heading over a card of rows,
// hairlines inset 52 between them), "Nothing here matches" when the filter keeps nothing, and
// the Login Items footer. It observes the model's list, filter and rows and the hold motion's
// arriving rows. Cards take the height of all their rows, but rows are made only for the part
// of the list on screen and a screenful above and below it; a row scrolled away is handed to
// one coming into that reach. A new list or filter keeps the rows it still shows (updated in
// place by entry id) and the scroll position; a new selection redraws only the rows' choice.
// The arrows move the model's current row (the kit's selectable list), scrolling it into view;
// Return, Space, Delete, Left and Right pass on. Each row on screen reports its frame in
// "tarvik.main" to the hold motion. Main thread only.

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CrandleKit/lists/list_selection.h"
#include "CrandleUI/logic/observed.h"
#include "Tarvik/screens/items/published_mirror.h"
#include "Tarvik/screens/items/row_frames.h"
#include "Tarvik/screens/startup/startup_row.h"

class QScrollArea;
class QVBoxLayout;

namespace crandle::ui {
class ChipPicker;
class Hairline;
class SelectableListBase;
}  // namespace crandle::ui

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class CardSlot;
class UnopenedLine;

class StartupColumn final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 460;
  static constexpr int kHairlineInset = 52;
  // Rows are made this far above and below the scroll view at least (a screenful when it is
  // taller), and as if the view were this tall before it has its height.
  static constexpr int kLeastReach = 640;

  explicit StartupColumn(std::shared_ptr<ScreensModel> model, QWidget* parent = nullptr);
  ~StartupColumn() override;

  crandle::ui::ChipPicker& chips() const;
  // The focusable list (the scroll view wrapped in the kit's selectable list).
  QWidget& list() const;
  QScrollArea& scroll() const { return *scroll_; }
  // Hidden while every place was opened.
  UnopenedLine& unopened() const { return *unopened_; }
  // The row of an entry id, or null when it is not made (not shown, or far from the screen).
  StartupRow* row(const std::string& id) const;
  // The rows made, in no order.
  std::vector<StartupRow*> rows() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Group;
  struct Made {
    StartupRow* row;
    crandle::ui::Hairline* hairline;  // the line above the row; null for a group's first
  };

  void showList();
  void showFilter();
  void showChips();
  // The groups of the filter, each card as tall as its rows; then the rows near the screen.
  void showGroups();
  void refit();
  // Makes, hands on and places the rows near the screen, and lets go of the others.
  void placeRows();
  void place(const Group& group, std::size_t index, Made& made);
  Made makeRow(const Group& group, std::size_t index);
  std::function<void()> chooser(const std::string& id);
  void showChosen();
  void showArriving();
  void reportFrames(const QObject* later = nullptr);
  // Where an entry's row lies in the scroll view's content; empty when it is not listed.
  QRect rowRect(const std::string& id) const;

  std::weak_ptr<ScreensModel> model_;
  CardSlot* chips_ = nullptr;
  UnopenedLine* unopened_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QVBoxLayout* stack_ = nullptr;
  QWidget* none_ = nullptr;
  crandle::ui::SelectableListBase* selectable_ = nullptr;
  std::vector<std::unique_ptr<Group>> groups_;
  // Where each listed entry stands: its group and its place in it.
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> places_;
  std::unordered_map<std::string, int> heights_;  // by entry id, for the list shown
  StartupRowHeights measure_{kWidth};
  std::map<std::string, Made> made_;
  RowFrameReport frames_;
  // The kit's list keys work on an observed selection, mirrored to the model's rows.
  std::unique_ptr<PublishedMirror<crandle::ListSelection<std::string>>> selection_;
  std::shared_ptr<crandle::ui::Observed<bool>> focused_;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_COLUMN_H_
