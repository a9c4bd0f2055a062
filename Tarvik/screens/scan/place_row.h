#ifndef TARVIK_TARVIK_SCREENS_SCAN_PLACE_ROW_H_
#define TARVIK_TARVIK_SCREENS_SCAN_PLACE_ROW_H_

// One place of the rounds view, at least 62 high and as high as its name and line wrap: the
// state symbol, the place's name and line (a chosen folder's path cut at its start), and by
// state the rolling count being read, the files checked, the files matched (with Review once
// the scan has ended), Waiting or Stopped; a place that could not be read in full has the barred
// ring, never the check, and says what could not be opened or read beside its count. The working
// row sits on Surface.control. A new state changes the row in place: the symbol fades to its new
// face and the count rolls. Texts are plain text. Main thread only.

#include <QWidget>
#include <functional>
#include <optional>

#include "Tarvik/screens/logic/scan_rounds.h"
#include "TarvikCore/scan/scan_area.h"

namespace crandle::ui {
class PillButton;
class PlainText;
class RollingNumber;
class StateSymbol;
}  // namespace crandle::ui

namespace tarvik::screens {

class PlaceRow final : public QWidget {
 public:
  static constexpr int kHeight = 62;  // the least height
  static constexpr double kCardRadius = 24;

  PlaceRow(const ScanArea& area, std::function<void()> review, QWidget* parent = nullptr);

  // Shows `state`; `scanDone` offers Review on a found place.
  void setState(const PlaceState& state, bool scanDone);
  const PlaceState& state() const { return state_; }
  // Whether the row is the card's first and last, whose corners the card rounds.
  void setCorners(bool first, bool last);

  crandle::ui::StateSymbol& symbol() const { return *symbol_; }
  const crandle::ui::PlainText& name() const { return *name_; }
  // The place's folders, on one line cut in the middle.
  const crandle::ui::PlainText& folderLine() const { return *line_; }
  // The trailing text of a found, unread, waiting or stopped place; the "of" part while working and
  // the checked count, in digit cells; the rolling count while working; Review on a found
  // place of an ended scan. Hidden when not shown.
  const crandle::ui::PlainText& trailing() const { return *trailing_; }
  const crandle::ui::RollingNumber& counted() const { return *counted_; }
  crandle::ui::RollingNumber* count() const { return count_; }
  crandle::ui::PillButton* review() const { return review_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  crandle::ui::StateSymbol* symbol_;
  crandle::ui::PlainText* name_;
  crandle::ui::PlainText* line_ = nullptr;
  crandle::ui::RollingNumber* count_ = nullptr;
  crandle::ui::RollingNumber* counted_ = nullptr;
  crandle::ui::PlainText* trailing_;
  crandle::ui::PillButton* review_;
  PlaceState state_{PlaceState::Waiting{}};
  bool first_ = false;
  bool last_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_PLACE_ROW_H_
