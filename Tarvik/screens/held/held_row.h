#ifndef TARVIK_TARVIK_SCREENS_HELD_HELD_ROW_H_
#define TARVIK_TARVIK_SCREENS_HELD_HELD_ROW_H_

// One held file of the Held list, a cell the list fills again for whichever file scrolls into
// view: a hairline above every row but the first, the title over the folder it came from (cut
// in the middle) and its first reason, then the expiry text, Put Back and Delete for Good. A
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
  };

  HeldRow(QWidget* parent, Actions actions);

  // The row's height, its hairline included, with or without the line of its reason.
  int heightFor(bool withWhy) const;

  // Shows `item` as row `index`; `busy` disables both buttons. Texts are set only when they
  // changed.
  void fill(const HeldItem& item, const HeldRowLook& look, std::size_t index, bool busy,
            bool arriving);

  // The file shown, once filled.
  const std::optional<HeldItem>& item() const { return item_; }
  bool hasDivider() const { return divider_; }
  bool arriving() const { return arriving_; }
  const crandle::ui::PlainText& title() const { return *title_; }
  QString from() const;
  const crandle::ui::PlainText& why() const { return *why_; }
  const crandle::ui::PlainText& expiry() const { return *expiry_; }
  crandle::ui::PillButton& putBack() const { return *putBack_; }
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
  std::optional<HeldItem> item_;
  bool divider_ = false;
  bool arriving_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_HELD_HELD_ROW_H_
