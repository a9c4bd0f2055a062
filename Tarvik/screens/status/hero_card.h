#ifndef TARVIK_TARVIK_SCREENS_STATUS_HERO_CARD_H_
#define TARVIK_TARVIK_SCREENS_STATUS_HERO_CARD_H_

// The status screen's headline card: the rolling need-a-look figure, its words and the line on
// what was checked, and "Review N" (prominent, large, on Return) while anything needs a look.
// The figure starts at 0 and rolls to the count when the card is shown (at once under Reduce
// Motion); later counts roll from the shown one. It reads only the model's startup list and
// follows it. The figure animates on the clock of the parent it is made with. Main thread
// only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"

namespace crandle::ui {
class PillButton;
class PlainText;
class RollingNumber;
}  // namespace crandle::ui

namespace tarvik {
class StartupModel;
}

namespace tarvik::screens {

class HeroCard final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFigureWidth = 44;

  explicit HeroCard(std::shared_ptr<StartupModel> model, QWidget* parent = nullptr);

  crandle::ui::RollingNumber* figure() const { return figure_; }
  crandle::ui::PlainText* title() const { return title_; }
  crandle::ui::PlainText* line() const { return line_; }
  // The text column, one accessible element named by the count.
  QWidget* words() const { return words_; }
  // Null while nothing needs a look.
  crandle::ui::PillButton* review() const { return review_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void follow();
  std::int64_t count() const;

  std::weak_ptr<StartupModel> model_;
  crandle::ui::RollingNumber* figure_ = nullptr;
  QWidget* words_ = nullptr;
  crandle::ui::PlainText* title_ = nullptr;
  crandle::ui::PlainText* line_ = nullptr;
  crandle::ui::PillButton* review_ = nullptr;
  bool shown_ = false;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STATUS_HERO_CARD_H_
