#ifndef TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_TAB_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_TAB_H_

// The scrolling content of one access tab: a block per section in the screen's order (its
// title, the never-asked note, and its rows on one card, a hairline 56 in before every row but
// the first), the seen sessions on the camera and microphone tabs, and the note on unreadable
// apps. Sections without entries show nothing. Rows are built only as the scroll view nears
// them, and a new tab of the same kind updates the built rows in place by entry id. Main
// thread only.

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/access/access_board.h"

class QScrollArea;
class QVBoxLayout;

namespace crandle::ui {
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class AccessRow;
class Seen;

class AccessTabContent final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHairlineInset = 56;
  // No row is lower than this (its icon and insets), so this many pixels hold at most one row.
  static constexpr int kLeastRowHeight = 50;

  // Builds the rows of the first two screenfuls.
  AccessTabContent(std::shared_ptr<ScreensModel> model, const AccessTab& tab,
                   QWidget* parent = nullptr);
  ~AccessTabContent() override;

  // From now on builds the rows that `scroll` (which holds this content) shows and the
  // screenful after them.
  void followScroll(QScrollArea* scroll);

  // A new picture of the same kind: rows are kept, updated, added or removed by entry id.
  void setTab(const AccessTab& tab);

  // The section's title widget and built rows, in order; none when the section is empty.
  crandle::ui::PlainText* note(AccessSectionKind section) const;
  QWidget* title(AccessSectionKind section) const;
  // The title's words before the label puts them in capitals.
  std::optional<std::string> titleText(AccessSectionKind section) const;
  QWidget* card(AccessSectionKind section) const;
  std::vector<AccessRow*> rows(AccessSectionKind section) const;
  // Every row built so far, in screen order.
  std::vector<AccessRow*> builtRows() const;
  Seen* seen() const { return seen_; }
  crandle::ui::PlainText* unreadableNote() const { return unreadable_; }
  // Rows made since the content was made (new ones, not updates).
  int rowsMade() const { return rowsMade_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct RowSlot;
  struct Block;
  // Builds rows in screen order until `wanted` rows are built (or all are).
  void buildRows(std::size_t wanted);
  // How many rows cover the scroll view's position and the screenful after it.
  std::size_t rowsWanted() const;
  void askForLayout();
  // The built rows show the first of `entries`, which are as many as before.
  bool showsAlready(const Block& block, const std::vector<AccessEntry>& entries) const;
  // The section's entries in the model's board; rows are built from it as they come into view.
  const std::vector<AccessEntry>& entriesOf(const Block& block) const;
  void updateRows(Block& block, const std::vector<AccessEntry>& entries, base::Date now);
  void place(Block& block);
  AccessRow* makeRow(Block& block, const AccessEntry& entry);

  std::weak_ptr<ScreensModel> model_;
  AccessKind kind_;
  QScrollArea* scroll_ = nullptr;
  std::vector<std::unique_ptr<Block>> blocks_;
  Seen* seen_ = nullptr;
  crandle::ui::PlainText* unreadable_ = nullptr;
  int rowsMade_ = 0;
  bool refitQueued_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_TAB_H_
