#ifndef TARVIK_TARVIK_SCREENS_HELD_HELD_ROW_H_
#define TARVIK_TARVIK_SCREENS_HELD_HELD_ROW_H_

// One held file of the Held list, a cell the list fills again for whichever file scrolls into
// view: a hairline above every row but the first, the title over the folder it came from (cut
// at its start) and what stands in its way or its first reason, then the expiry text, the
// first action (Put Back, Put Back Beside or Show in Folder) and Delete for Good. An entry of
// the holding folder that is no held item fills the same cell with Show in Folder alone. A
// row whose face is still flying back is laid out but drawn empty. Outside texts are plain
// text. Main thread only.

#include <functional>
#include <optional>

#include "CrandleUI/recycling_row_view.h"
#include "Tarvik/screens/logic/held_screen.h"
#include "TarvikCore/holding/held_item.h"

namespace crandle::ui {
class DangerButton;
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik::screens {

class CutLine;

class HeldRow final : public crandle::ui::RecycledCell {
 public:
  static constexpr const char* kKind = "held";

  // What the buttons do with the row's file.
  struct Actions {
    std::function<void(const HeldItem&)> putBack;
    std::function<void(const HeldItem&)> deleteForGood;
    std::function<void(const HeldItem&)> putBackBeside;
    std::function<void(const HeldItem&)> show;
    std::function<void(const rimvale::ItemPath&)> showEntry;
  };

  HeldRow(QWidget* parent, Actions actions);

  // The row's height at `width`, its hairline included, as it is filled now: its title wraps
  // onto three lines at most and its reason onto two, each cut at its end past that.
  int heightAt(int width) const;

  // Shows `item` as row `index`; `busy` disables both buttons.
  void fill(const HeldItem& item, const HeldRowLook& look, std::size_t index, bool busy,
            bool arriving);
  // Shows an entry that is no held item as row `index`.
  void fill(const HeldSurvey::Stray& stray, const HeldRowLook& look, std::size_t index);

  // The file shown, once filled; nothing while an entry that is no held item is.
  const std::optional<HeldItem>& item() const { return item_; }
  const std::optional<HeldSurvey::Stray>& stray() const { return stray_; }
  bool hasDivider() const { return divider_; }
  bool arriving() const { return arriving_; }
  const crandle::ui::PlainText& title() const { return *title_; }
  QString from() const;
  const crandle::ui::PlainText& why() const { return *why_; }
  const crandle::ui::PlainText& expiry() const { return *expiry_; }
  // The first action's button: Put Back, Put Back Beside or Show in Folder.
  crandle::ui::PillButton& putBack() const { return *putBack_; }
  HeldRowAction action() const { return action_; }
  crandle::ui::DangerButton& deleteForGood() const { return *delete_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Actions actions_;
  QWidget* content_;
  crandle::ui::PlainText* title_;
  CutLine* from_;
  crandle::ui::PlainText* why_;
  crandle::ui::PlainText* expiry_;
  crandle::ui::PillButton* putBack_;
  crandle::ui::DangerButton* delete_;
  HeldRowLook look_;  // the look shown
  // Shows the texts, the first action and whether Delete for Good is offered.
  void show(const HeldRowLook& look);
  void runAction();

  std::optional<HeldItem> item_;
  std::optional<HeldSurvey::Stray> stray_;
  HeldRowAction action_ = HeldRowAction::putBack;
  bool divider_ = false;
  bool arriving_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_HELD_HELD_ROW_H_
