#ifndef TARVIK_CRANDLEUI_LOGIC_TESTS_RECORDING_SURFACE_H_
#define TARVIK_CRANDLEUI_LOGIC_TESTS_RECORDING_SURFACE_H_

// A table surface that behaves as a recycling table of a few rows on screen and records what
// its coordinator asks of it. Rows are strings; a row's content is a string too.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CrandleUI/logic/tick_table_coordinator.h"

namespace crandle::ui::testing {

using TestTable = TickTable<std::string, std::string>;
using TestCoordinator = TestTable::Coordinator;

class RecordingCell final : public TestTable::Cell {
 public:
  explicit RecordingCell(std::string kind) : kind(std::move(kind)) {}
  void fill(const TestTable::Fill& fill) override { fills.push_back(fill); }

  const std::string kind;
  std::vector<TestTable::Fill> fills;
};

class RecordingSurface final : public TestTable::Surface {
 public:
  // `screen` rows fit on screen.
  explicit RecordingSurface(std::weak_ptr<TestCoordinator> source, int screen = 4)
      : source_(std::move(source)), screen_(screen) {}

  int numberOfRows() const override { return count_; }
  void noteNumberOfRowsChanged() override {
    ++notes;
    count_ = source()->numberOfRows();
    dropSelectionPastTheRows();
    layOut();
  }
  void reloadData() override {
    ++reloads;
    count_ = source()->numberOfRows();
    for (int row = 0; row < count_; ++row) source()->heightOfRow(row);
    for (auto& [row, cell] : onScreen_) pool_[cell->kind].push_back(cell);
    onScreen_.clear();
    dropSelectionPastTheRows();
    layOut();
  }
  std::vector<std::pair<int, Cell*>> visibleCells() const override {
    return {onScreen_.begin(), onScreen_.end()};
  }
  void selectRow(int row) override { choose(row); }
  void deselectAll() override { choose(-1); }
  int selectedRow() const override { return selected_; }
  int clickedRow() const override { return clicked_; }
  void scrollRowToVisible(int row) override {
    scrolls.push_back(row);
    if (row < first_) first_ = row;
    if (row >= first_ + screen_) first_ = row - screen_ + 1;
    layOut();
  }
  Cell* reusableCell(const std::string& kind) override {
    std::vector<RecordingCell*>& spare = pool_[kind];
    if (!spare.empty()) {
      RecordingCell* cell = spare.back();
      spare.pop_back();
      return cell;
    }
    made_.push_back(std::make_unique<RecordingCell>(kind));
    return made_.back().get();
  }

  // What a user does: a click selects when the delegate allows it; a double click also opens.
  void click(int row) {
    clicked_ = row;
    if (source()->shouldSelectRow(row)) choose(row);
  }
  void doubleClick(int row) {
    click(row);
    source()->doubleClicked();
  }

  // The cell on screen for `row`, or null.
  RecordingCell* cellOf(int row) const {
    const auto found = onScreen_.find(row);
    return found == onScreen_.end() ? nullptr : found->second;
  }
  // The identifiers the cells on screen show, top to bottom.
  std::vector<std::string> shownIDs() const {
    std::vector<std::string> ids;
    for (const auto& [row, cell] : onScreen_) ids.push_back(cell->fills.back().id);
    return ids;
  }
  int firstOnScreen() const { return first_; }
  int cellsMade() const { return static_cast<int>(made_.size()); }

  int reloads = 0;
  int notes = 0;
  std::vector<int> scrolls;
  std::vector<int> selections;  // every change, -1 for none

 private:
  std::shared_ptr<TestCoordinator> source() const { return source_.lock(); }
  void choose(int row) {
    if (row == selected_) return;
    selected_ = row;
    selections.push_back(row);
    source()->selectionDidChange();
  }
  void dropSelectionPastTheRows() {
    if (selected_ >= count_) choose(-1);
  }
  // Hands the cells of rows that left the screen back and asks for those of rows that came on.
  void layOut() {
    for (auto it = onScreen_.begin(); it != onScreen_.end();) {
      if (it->first < first_ || it->first >= std::min(first_ + screen_, count_)) {
        pool_[it->second->kind].push_back(it->second);
        it = onScreen_.erase(it);
      } else {
        ++it;
      }
    }
    for (int row = first_; row < std::min(first_ + screen_, count_); ++row)
      if (!onScreen_.count(row))
        if (Cell* cell = source()->viewFor(row)) onScreen_[row] = static_cast<RecordingCell*>(cell);
  }

  std::weak_ptr<TestCoordinator> source_;
  int screen_;
  int count_ = 0;
  int first_ = 0;
  int selected_ = -1;
  int clicked_ = -1;
  std::map<int, RecordingCell*> onScreen_;
  std::map<std::string, std::vector<RecordingCell*>> pool_;
  std::vector<std::unique_ptr<RecordingCell>> made_;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_LOGIC_TESTS_RECORDING_SURFACE_H_
