#ifndef TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_STATUS_LINE_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_STATUS_LINE_H_

// A one-line card on how many apps still hold privacy access that Tarvik cannot find or that
// were not opened in six months, with Open Access, which selects the first kind concerned and
// then shows the Access area. While reading macOS's lists is off, before the first board, or
// with nothing flagged, it is hidden and takes no room. It follows the model. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"

namespace crandle::ui {
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class AccessModel;
}

namespace tarvik::screens {

class AccessStatusLine final : public QWidget {
  Q_OBJECT

 public:
  explicit AccessStatusLine(std::shared_ptr<AccessModel> model, QWidget* parent = nullptr);

  const crandle::ui::PlainText& text() const { return *text_; }
  crandle::ui::PillButton* openButton() const { return open_; }

 private:
  void follow();

  std::weak_ptr<AccessModel> model_;
  crandle::ui::PlainText* text_;
  crandle::ui::PillButton* open_;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_STATUS_LINE_H_
