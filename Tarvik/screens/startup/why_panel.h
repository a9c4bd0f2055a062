#ifndef TARVIK_TARVIK_SCREENS_STARTUP_WHY_PANEL_H_
#define TARVIK_TARVIK_SCREENS_STARTUP_WHY_PANEL_H_

// Why a startup entry has its level: the verdict's reasons in up to four titled cards, one row
// per reason with the group's symbol, its sentence, where it was found, the script line and a
// note. No controls; every text is plain text. Main thread only.

#include <QWidget>
#include <vector>

#include "TarvikCore/verdicts/startup_entry.h"

namespace crandle::ui {
class Card;
}

namespace tarvik::screens {

class WhyPanel final : public QWidget {
 public:
  explicit WhyPanel(const StartupEntry& entry, QWidget* parent = nullptr);

  // The group cards in order, and each card's rows (one accessible element each).
  const std::vector<crandle::ui::Card*>& cards() const { return cards_; }
  std::vector<QWidget*> rows(std::size_t card) const;

 private:
  std::vector<crandle::ui::Card*> cards_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STARTUP_WHY_PANEL_H_
