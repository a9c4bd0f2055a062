#ifndef TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_FOOT_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_FOOT_H_

// The foot of an access tab: where its facts come from (and the kind's remark), then the offer
// to read macOS's own lists while that is off, and the switch that turns it on and off through
// the model's settings. `setTab` and the model's settings and live use update it in place.
// Main thread only.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "Tarvik/model/published.h"
#include "TarvikCore/access/access_board.h"

class QVBoxLayout;

namespace crandle::ui {
class GlowSwitch;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class AccessModel;
}

namespace tarvik::screens {

class AccessFoot final : public QWidget {
  Q_OBJECT

 public:
  AccessFoot(std::shared_ptr<AccessModel> model, const AccessTab& tab, QWidget* parent = nullptr);

  void setTab(const AccessTab& tab);

  const std::vector<crandle::ui::PlainText*>& lines() const { return lines_; }
  // Hidden while reading the lists is on.
  crandle::ui::PlainText* offer() const { return offer_; }
  crandle::ui::GlowSwitch* readSwitch() const { return switch_; }

 private:
  void follow();

  std::weak_ptr<AccessModel> model_;
  AccessTab tab_;  // its kind and reading only
  QVBoxLayout* linesColumn_;
  std::vector<std::string> shown_;
  std::vector<crandle::ui::PlainText*> lines_;
  crandle::ui::PlainText* offer_;
  crandle::ui::GlowSwitch* switch_;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_FOOT_H_
