#ifndef TARVIK_TARVIK_SCREENS_LOG_LOG_ROW_H_
#define TARVIK_TARVIK_SCREENS_LOG_LOG_ROW_H_

// One entry of the Log list, a cell the list fills again for whichever entry scrolls into
// view: a hairline above every row but the first, the date in a column 170 wide and the line
// on at most two lines, cut with an ellipsis, both on the first baseline. Read by assistive
// technologies as one element. Main thread only.

#include <functional>
#include <string>

#include "CrandleUI/recycling_row_view.h"
#include "Tarvik/screens/logic/log_screen.h"

namespace crandle::ui {
class PlainText;
}  // namespace crandle::ui

namespace tarvik::screens {

class LogRow final : public crandle::ui::RecycledCell {
 public:
  static constexpr const char* kKind = "log";
  static constexpr int kDateWidth = 170;

  explicit LogRow(QWidget* parent);

  // The width the line gets in a row `rowWidth` wide.
  static int lineWidthIn(int rowWidth);
  // The height of a row whose line takes `lineHeight`, its hairline included.
  int heightFor(int lineHeight) const;

  // Shows entry `id` as row `index`; texts are set only when they changed. A click on the row
  // runs `open` when there is one (the row then shows a pointing hand).
  void fill(const std::string& id, const LogRowLook& look, std::size_t index,
            std::function<void()> open = {});
  bool opens() const { return static_cast<bool>(open_); }

  const std::string& id() const { return id_; }
  bool hasDivider() const { return divider_; }
  const crandle::ui::PlainText& date() const { return *date_; }
  const crandle::ui::PlainText& line() const { return *line_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  crandle::ui::PlainText* date_;
  crandle::ui::PlainText* line_;
  std::string id_;
  bool divider_ = false;
  std::function<void()> open_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOG_LOG_ROW_H_
