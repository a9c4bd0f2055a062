#ifndef TARVIK_TARVIK_SCREENS_SCAN_ROUNDS_H_
#define TARVIK_TARVIK_SCREENS_SCAN_ROUNDS_H_

// A scan place by place, at most 608 wide and centred: the title, the progress line or the
// summary with its notes, the header's buttons (Stop on Escape while running; Scan Again on
// Ctrl+R and Review on Return after findings; else New Scan and Scan Again), the card of place
// rows and the foot. `show` applies a progress or a report in place: only rows whose state
// changed are touched, the read count rolls, and the rows are made again only when the places
// change. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/screens/logic/scan_rounds.h"

namespace crandle::ui {
class PillButton;
class PlainText;
class RollingNumber;
}  // namespace crandle::ui

namespace tarvik {
class ScanModel;
}

namespace tarvik::screens {

class PlaceRow;

class Rounds final : public QWidget {
 public:
  static constexpr int kMaximumWidth = 608;

  Rounds(std::shared_ptr<ScanModel> model, QWidget* parent = nullptr);

  // Shows the running scan's `progress` or the ended scan's `report` (exactly one given).
  void show(const ScanProgress* progress, const ScanReport* report);

  const crandle::ui::PlainText& title() const { return *title_; }
  const crandle::ui::PlainText& line() const { return *line_; }
  const crandle::ui::PlainText& note() const { return *note_; }
  const crandle::ui::PlainText& secondNote() const { return *secondNote_; }
  crandle::ui::RollingNumber& readCount() const { return *readCount_; }
  const crandle::ui::PlainText& foot() const { return *foot_; }
  crandle::ui::PillButton& stop() const { return *stop_; }
  // Scan Again beside Review (after findings), and the prominent one beside New Scan.
  crandle::ui::PillButton& scanAgainQuiet() const { return *scanAgainQuiet_; }
  crandle::ui::PillButton& scanAgainMain() const { return *scanAgainMain_; }
  crandle::ui::PillButton& review() const { return *review_; }
  crandle::ui::PillButton& newScan() const { return *newScan_; }
  const std::vector<PlaceRow*>& rows() const { return rows_; }
  QWidget& card() const { return *card_; }

 private:
  void buildRows();
  void showTitle(const QString& title);
  void showButtons(RoundsButtons buttons, const ScanReport* report);

  std::shared_ptr<ScanModel> model_;
  crandle::ui::PlainText* title_;
  crandle::ui::RollingNumber* readCount_;
  crandle::ui::PlainText* line_;
  crandle::ui::PlainText* note_;
  crandle::ui::PlainText* secondNote_;
  crandle::ui::PillButton* stop_;
  crandle::ui::PillButton* scanAgainQuiet_;
  crandle::ui::PillButton* scanAgainMain_;
  crandle::ui::PillButton* review_;
  crandle::ui::PillButton* newScan_;
  QWidget* card_;
  std::vector<PlaceRow*> rows_;
  std::vector<ScanArea> rowAreas_;
  crandle::ui::PlainText* foot_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_ROUNDS_H_
