#ifndef TARVIK_TARVIK_SCREENS_SCAN_FINDINGS_H_
#define TARVIK_TARVIK_SCREENS_SCAN_FINDINGS_H_

// The findings of an ended scan: a 400-wide column with the count, Back (when the report
// counts the current places), Scan Again (Ctrl+R) and New Scan, the summary and the list of
// matched files; the detail of the highlighted finding beside it; the hold bar along the foot
// (Return and Ctrl+Return hold the ticked files). The list keeps cells only for the rows on
// screen, fills them by finding id, moves its highlight with the arrows through the kit's
// selectable list (Return, Space and Delete pass on) and reports the frames of the rows on
// screen to the hold motion in the main window's coordinates. `refresh` applies the model's state
// in place. Main thread only.

#include <QWidget>
#include <memory>

#include "CrandleKit/lists/list_selection.h"
#include "CrandleUI/logic/observed.h"
#include "CrandleUI/recycling_row_view.h"
#include "Tarvik/screens/items/row_frames.h"
#include "Tarvik/screens/logic/scan_findings.h"

namespace crandle::ui {
class ActionBar;
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class FindingDetail;
class FindingRow;

// The recycling list of findings over the model's report.
class FindingList final : public crandle::ui::RecyclingRowView {
 public:
  FindingList(std::shared_ptr<ScreensModel> model, QWidget* parent = nullptr);

  // Takes the model's report, ticks, highlight and arriving rows again.
  void refresh();
  // The cell showing finding `id`, if on screen.
  FindingRow* rowOf(const std::string& id) const;

 protected:
  int rowCount() override;
  double rowHeightAt(int row) override;
  crandle::ui::RecycledCell* cellFor(int row) override;
  bool shouldSelect(int row) override;
  void selectionChanged() override {}
  void doubleClicked() override {}
  bool takesKey(const QKeyEvent&) override { return false; }
  void runKey(const QKeyEvent&) override {}
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  const std::vector<FileFinding>& findings() const;
  void fill(FindingRow& row, int index) const;
  // Re-reports the frames of the rows on screen and drops those of rows that left it.
  void reportFrames();

  std::shared_ptr<ScreensModel> model_;
  RowFrameReport frames_;
};

class Findings final : public QWidget {
 public:
  static constexpr int kListWidth = 400;

  Findings(std::shared_ptr<ScreensModel> model, QWidget* parent = nullptr);
  ~Findings() override;

  void refresh();

  const crandle::ui::PlainText& count() const { return *count_; }
  crandle::ui::PillButton& back() const { return *back_; }
  crandle::ui::PillButton& scanAgain() const { return *scanAgain_; }
  crandle::ui::PillButton& newScan() const { return *newScan_; }
  const crandle::ui::PlainText& stoppedNote() const { return *stopped_; }
  FindingList& list() const { return *list_; }
  QWidget& listFocus() const { return *focusTarget_; }
  FindingDetail& detail() const { return *detail_; }
  crandle::ui::ActionBar& bar() const { return *bar_; }

 private:
  void makeBar();

  std::shared_ptr<ScreensModel> model_;
  crandle::ui::PlainText* count_;
  crandle::ui::PillButton* back_;
  crandle::ui::PillButton* scanAgain_;
  crandle::ui::PillButton* newScan_;
  crandle::ui::PlainText* summary_;
  FindingList* list_;
  QWidget* focusTarget_;
  crandle::ui::PlainText* stopped_;
  FindingDetail* detail_;
  QWidget* barSlot_;
  crandle::ui::ActionBar* bar_ = nullptr;
  std::optional<HoldBar> shownBar_;
  bool barStale_ = true;
  std::vector<Observation> inputs_;
  std::string shownCurrent_;
  std::shared_ptr<crandle::ui::Observed<bool>> focus_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_FINDINGS_H_
