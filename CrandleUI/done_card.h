#ifndef TARVIK_CRANDLEUI_DONE_CARD_H_
#define TARVIK_CRANDLEUI_DONE_CARD_H_

// The card a task screen shows when a run has finished: a check that draws itself, the run's
// number counting up from 0 when the card first shows (0.6 s ease-out; at once under Reduce
// Motion), a line, the offer to put everything back ("Changed your mind?" and a Put Back
// link, kept in place but invisible and silent without a put-back action), the items the run
// skipped with their reasons and a Copy button that puts them on the pasteboard, one a line,
// and the prominent button that leads on, which Return and Escape press too while the card is
// shown. At most 440 px wide, as wide as its container below that. Texts are plain text.
// Main thread only.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CrandleUI/logic/done_card.h"
#include "CrandleUI/pasteboard.h"

class QAbstractButton;

namespace crandle::ui {

class CheckDraw;
class PillButton;
class RollingNumber;
class SectionLabel;

class DoneCard final : public QWidget {
 public:
  static constexpr int kMaximumWidth = 440;

  struct Next {
    QString title;
    std::function<void()> run;
  };

  DoneCard(double value, std::function<QString(double)> text, const QString& line,
           std::vector<Skipped> skipped, std::shared_ptr<Pasteboard> pasteboard,
           std::optional<std::function<void()>> putBack, Next next, QWidget* parent = nullptr);

  // A new number from the caller: kept for the card's next appearance; the number shown stays.
  void setValue(double value) { value_ = value; }
  double shown() const { return shown_; }

  RollingNumber* number() const { return number_; }
  // The Put Back offer (hidden, in its place, without a put-back action) and its link.
  QWidget* wayBack() const { return wayBack_; }
  QAbstractButton* putBackButton() const { return putBack_; }
  // Null without skipped items.
  SectionLabel* skippedHeader() const { return header_; }
  PillButton* copyButton() const { return copy_; }
  PillButton* nextButton() const { return next_; }

  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildWayBack(const std::optional<std::function<void()>>& putBack);
  QWidget* buildSkipped();
  void countUp();

  double value_;
  double shown_ = 0;
  std::function<QString(double)> text_;
  std::vector<Skipped> skipped_;
  std::shared_ptr<Pasteboard> pasteboard_;
  RollingNumber* number_ = nullptr;
  QWidget* wayBack_ = nullptr;
  QAbstractButton* putBack_ = nullptr;
  SectionLabel* header_ = nullptr;
  PillButton* copy_ = nullptr;
  PillButton* next_ = nullptr;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_DONE_CARD_H_
