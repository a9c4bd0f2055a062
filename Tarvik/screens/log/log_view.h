#ifndef TARVIK_TARVIK_SCREENS_LOG_LOG_VIEW_H_
#define TARVIK_TARVIK_SCREENS_LOG_LOG_VIEW_H_

// The Log area: the 300 newest entries of the activity log in one card, newest first, each
// with its date and line; the empty state while the log is empty. It only reads. The list
// keeps cells only for the rows on screen and fills them by entry id; a new entry at the front
// takes one new row, and the rows already shown keep their cells (the old first one gains its
// hairline). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CrandleUI/plain_text.h"
#include "Tarvik/model/published.h"
#include "Tarvik/screens/items/keyed_row_list.h"
#include "Tarvik/screens/logic/log_screen.h"

namespace tarvik {
class SharedModel;
class ScanModel;
}  // namespace tarvik

namespace tarvik::screens {

class LogRow;

// What a line opens, if anything: the action for an entry, or an empty one.
using LogOpener = std::function<std::function<void()>(const LogEntry& entry)>;

class LogList final : public KeyedRowList {
 public:
  explicit LogList(std::shared_ptr<SharedModel> model, LogOpener opener = {},
                   QWidget* parent = nullptr);

  // Takes the model's log again.
  void refresh();
  // The cell showing entry `id`, if on screen.
  LogRow* rowOf(const base::UUID& id) const;

 protected:
  int rowCount() override;
  double rowHeightAt(int row) override;
  crandle::ui::RecycledCell* cellFor(int row) override;
  std::string rowId(int row) const override;
  std::string cellId(const crandle::ui::RecycledCell& cell) const override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // An entry's texts and its row's height at the width they were measured for.
  struct Shown {
    LogRowLook look;
    int height;
  };
  const Shown& shownAt(int row);

  std::shared_ptr<SharedModel> model_;
  LogOpener opener_;
  LogRow* sizer_;                     // never shown: measures the row's fixed parts
  crandle::ui::PlainText* measured_;  // never shown: measures a line's height
  int measuredWidth_ = -1;
  std::unordered_map<std::string, Shown> shown_;
};

class LogView final : public ListArea {
 public:
  explicit LogView(std::shared_ptr<SharedModel> model, QWidget* parent = nullptr);
  // The same, where a line of a matched download still listed in `scan` opens its finding, as
  // the panel's row does.
  LogView(std::shared_ptr<SharedModel> model, std::shared_ptr<ScanModel> scan,
          QWidget* parent = nullptr);

  LogList& list() const { return *list_; }

 private:
  LogView(std::shared_ptr<SharedModel> model, LogList* list, QWidget* parent);
  void refresh();

  std::weak_ptr<SharedModel> model_;
  LogList* list_;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOG_LOG_VIEW_H_
