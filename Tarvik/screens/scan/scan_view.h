#ifndef TARVIK_TARVIK_SCREENS_SCAN_SCAN_VIEW_H_
#define TARVIK_TARVIK_SCREENS_SCAN_SCAN_VIEW_H_

// The Scan area: a stack whose pages stay alive (the start choices, the rounds, the no-rules
// state, the findings, the clean result and the held-done result), switched by the model's
// scan phase and updated in place on every publish it observes, so focus, scroll positions
// and running motion survive a progress publish. Main thread only.

#include <QStackedWidget>
#include <memory>
#include <vector>

#include "CrandleUI/pasteboard.h"
#include "Tarvik/model/published.h"
#include "Tarvik/screens/logic/scan_screen.h"
#include "Tarvik/screens/scan/start.h"

namespace crandle::ui {
class EmptyState;
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class Findings;
class HeldDone;
class Rounds;

// The clean result: nothing found, the summary and Scan Again, New Scan, and the notes.
class Clean final : public QWidget {
 public:
  Clean(std::shared_ptr<ScreensModel> model, QWidget* parent = nullptr);

  void show(const ScanReport& report);

  // The empty state of the report shown last.
  crandle::ui::EmptyState& state() const { return *state_; }
  crandle::ui::PillButton& newScan() const { return *newScan_; }
  const crandle::ui::PlainText& note() const { return *note_; }
  const crandle::ui::PlainText& secondNote() const { return *secondNote_; }

 private:
  std::shared_ptr<ScreensModel> model_;
  crandle::ui::EmptyState* state_ = nullptr;
  crandle::ui::PillButton* newScan_;
  crandle::ui::PlainText* note_;
  crandle::ui::PlainText* secondNote_;
};

class ScanView final : public QStackedWidget {
 public:
  ScanView(std::shared_ptr<ScreensModel> model, MacPathOfHost macPath,
           std::shared_ptr<crandle::ui::Pasteboard> pasteboard, QWidget* parent = nullptr);
  ~ScanView() override;

  ScanPage page() const { return page_; }
  Start& start() const { return *start_; }
  Rounds& rounds() const { return *rounds_; }
  crandle::ui::EmptyState& noRules() const { return *noRules_; }
  Findings& findings() const { return *findings_; }
  Clean& clean() const { return *clean_; }
  // Null unless the held-done result shows.
  HeldDone* heldDone() const { return heldDone_; }

 private:
  void refresh();

  std::shared_ptr<ScreensModel> model_;
  std::shared_ptr<crandle::ui::Pasteboard> pasteboard_;
  Start* start_;
  Rounds* rounds_;
  crandle::ui::EmptyState* noRules_;
  Findings* findings_;
  Clean* clean_;
  QWidget* heldSlot_;
  HeldDone* heldDone_ = nullptr;
  ScanPage page_ = ScanPage::start;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_SCAN_VIEW_H_
