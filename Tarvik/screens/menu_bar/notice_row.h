#ifndef TARVIK_TARVIK_SCREENS_MENU_BAR_NOTICE_ROW_H_
#define TARVIK_TARVIK_SCREENS_MENU_BAR_NOTICE_ROW_H_

// One card row of the menu-bar panel, for a matched download or a startup change: the symbol
// (danger ink or secondary), the title, the second line (at most three lines), the date text,
// and Show when the row has somewhere to go. Inset 12 on a card of radius 10. Main thread only.

#include <QWidget>
#include <functional>

#include "Tarvik/screens/logic/status_menu_bar.h"

namespace crandle::ui {
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik::screens {

class NoticeRow final : public QWidget {
 public:
  static constexpr double kRadius = 10;

  // `show` runs on Show; no button without it.
  NoticeRow(const NoticeLook& look, std::function<void()> show, QWidget* parent = nullptr);

  crandle::ui::PlainText* title() const { return title_; }
  // Null without a second line.
  crandle::ui::PlainText* line() const { return line_; }
  crandle::ui::PlainText* when() const { return when_; }
  // Null without a show action.
  crandle::ui::PillButton* showButton() const { return show_; }

 private:
  crandle::ui::PlainText* title_ = nullptr;
  crandle::ui::PlainText* line_ = nullptr;
  crandle::ui::PlainText* when_ = nullptr;
  crandle::ui::PillButton* show_ = nullptr;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_MENU_BAR_NOTICE_ROW_H_
