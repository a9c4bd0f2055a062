#ifndef TARVIK_TARVIK_SCREENS_HELD_HELD_VIEW_H_
#define TARVIK_TARVIK_SCREENS_HELD_HELD_VIEW_H_

// The Held area: every held file in one card, newest first, with where it came from, why it
// was held and how long it stays, and Put Back and Delete for Good for its whole group; the
// empty state when nothing is held; only the busy bar "Reading what Tarvik holds" until the
// held files were first listed; in the place of the empty state, a warning that names the
// holding folder while this account may not open it. Each time the area comes into view the model
// deletes the files whose time is up. The list keeps cells only for the rows on screen, fills them
// by held file id and updates them in place as the model publishes, reports their frames to the
// hold motion and draws a row still being flown back to as empty. A held file that cannot go back
// says why and offers what can be done instead; entries of the holding folder that are no held
// item follow the held files, each with what it is and Show in Folder. The rows a Put Back from
// this area took away leave under the snappy motion (its reduced fade under Reduce Motion); rows
// that go otherwise (deleted for good, expired) go at once. Main thread only.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Tarvik/screens/items/keyed_row_list.h"
#include "Tarvik/screens/items/row_frames.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/holding/held_survey.h"

namespace tarvik {
class HeldModel;
}

namespace tarvik::screens {

class HeldRow;

class HeldList final : public KeyedRowList {
 public:
  explicit HeldList(std::shared_ptr<HeldModel> model, QWidget* parent = nullptr);

  // Takes the model's held files, settings, busy state and arriving rows again.
  void refresh();
  // The cell showing held file `id`, if on screen.
  HeldRow* rowOf(const base::UUID& id) const;
  // Runs before a row's Put Back asks the model to put its group back.
  void onPutBack(std::function<void(const HeldItem&)> action) { onPutBack_ = std::move(action); }

 protected:
  int rowCount() override;
  double rowHeightAt(int row) override;
  crandle::ui::RecycledCell* cellFor(int row) override;
  std::string rowId(int row) const override;
  std::string cellId(const crandle::ui::RecycledCell& cell) const override;
  bool event(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Fills `row` with row `index`'s file or entry.
  void fill(HeldRow& row, int index) const;
  // The held file of a row, or nothing for a row of an entry that is no held item.
  const HeldItem* itemAt(int row) const;
  const HeldSurvey::Stray& strayAt(int row) const;
  // Rows that left go at once, or with `later` on the next turn of the event loop.
  void reportFrames(const QObject* later = nullptr);

  std::shared_ptr<HeldModel> model_;
  std::function<void(const HeldItem&)> onPutBack_;
  HeldRow* sizer_;  // never shown: measures the rows' heights
  RowFrameReport frames_;
};

class HeldView final : public ListArea {
 public:
  explicit HeldView(std::shared_ptr<HeldModel> model, QWidget* parent = nullptr);

  HeldList& list() const { return *list_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  HeldView(std::shared_ptr<HeldModel> model, HeldList* list, QWidget* parent);
  void refresh();
  // Shows the new held list, under the snappy motion when a group put back from here left it.
  void followHeld();
  // Forgets the groups put back from here that have left the held list; whether there were any.
  bool putBackLeft(const std::vector<HeldItem>& held);

  std::weak_ptr<HeldModel> model_;
  HeldList* list_;
  // The groups (by id) whose Put Back was pressed here and that are still held.
  std::set<std::string> puttingBack_;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_HELD_HELD_VIEW_H_
