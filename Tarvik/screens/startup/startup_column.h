#ifndef TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_COLUMN_H_
#define TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_COLUMN_H_

// The startup list's column, 460 wide: the filter chips with their counts, then a scroll view
// without scroll bars holding the groups of the chosen filter (a heading over a card of rows,
// hairlines inset 52 between them), "Nothing here matches" when the filter keeps nothing, and
// the Login Items footer. It observes the model's list, filter and rows and the hold motion's
// arriving rows; a new list or filter rebuilds the rows, a new selection only redraws the
// chosen one, so focus and scroll position stay. The arrows move the model's current row
// (the kit's selectable list); Return, Space, Delete, Left and Right pass on. Each row reports
// its frame in "tarvik.main" to the hold motion. Main thread only.

#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "CrandleKit/lists/list_selection.h"
#include "CrandleUI/logic/observed.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/screens/items/published_mirror.h"

class QScrollArea;
class QVBoxLayout;

namespace crandle::ui {
class ChipPicker;
class SelectableListBase;
}  // namespace crandle::ui

namespace tarvik::screens {

class StartupRow;

class StartupColumn final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 460;
  static constexpr int kHairlineInset = 52;

  explicit StartupColumn(std::shared_ptr<TarvikModel> model, QWidget* parent = nullptr);
  ~StartupColumn() override;

  crandle::ui::ChipPicker& chips() const { return *chips_; }
  // The focusable list (the scroll view wrapped in the kit's selectable list).
  QWidget& list() const;
  QScrollArea& scroll() const { return *scroll_; }
  // The row of an entry id, or null when it is not shown.
  StartupRow* row(const std::string& id) const;
  std::vector<StartupRow*> rows() const;

 protected:
  bool event(QEvent* event) override;

 private:
  void rebuild();
  void showChosen();
  void showArriving();
  void reportFrames();
  void forgetFrames();

  std::weak_ptr<TarvikModel> model_;
  crandle::ui::ChipPicker* chips_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  crandle::ui::SelectableListBase* selectable_ = nullptr;
  std::map<std::string, StartupRow*> rows_;
  // The kit's list keys work on an observed selection, mirrored to the model's rows.
  std::unique_ptr<PublishedMirror<crandle::ListSelection<std::string>>> selection_;
  std::shared_ptr<crandle::ui::Observed<bool>> focused_;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_COLUMN_H_
