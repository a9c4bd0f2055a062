#ifndef TARVIK_CRANDLEUI_ROLLING_NUMBER_H_
#define TARVIK_CRANDLEUI_ROLLING_NUMBER_H_

// A number as the caller formatted it, whose changed digits roll to the new value: up when
// the value grows, down when it shrinks, over 0.6 s ease-out. Under Reduce Motion the new
// text replaces the old at once. Every digit sits in a cell as wide as the font's widest
// digit, so the text keeps its width as digits change. Text is in Ink.primary unless set otherwise,
// left-aligned and vertically centred. Assistive tools read the text. Main thread only.

#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "CrandleUI/equal_digits.h"
#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/logic/tokens.h"

namespace crandle::ui {

class RollingNumber final : public QWidget {
 public:
  RollingNumber(double value, QString text, QFont font, QWidget* parent = nullptr);

  double value() const { return value_; }
  const QString& text() const { return text_; }
  // Rolls to `text` when `value` differs from the shown one; else only replaces the text.
  void setValue(double value, QString text);
  // Rolls with `motion(reduce)` in place of the count motion; under Reduce Motion the new text
  // then fades in over the old one where it stands, without rolling.
  void setMotion(std::function<Animation(bool reduce)> motion) { motion_ = std::move(motion); }
  bool isRolling() const;
  // The text's colour; Ink.primary unless set.
  void setColor(const TwoTone& color);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Draws `text` right-aligned at the new text's width, `progress` of the way through the
  // roll: characters that differ from `other` at the same place from the right roll in (or
  // out, when not `entering`), those that match stand still and are drawn once.
  void paintText(QPainter& painter, const QString& text, const QString& other, double progress,
                 bool entering) const;
  void frame();

  double value_;
  QString text_;
  QString old_;
  bool rising_ = true;
  QFont font_;
  TwoTone color_ = Ink::primary();
  EqualDigits digits_;
  std::shared_ptr<Clock> clock_;
  Tween roll_{1};
  std::function<Animation(bool reduce)> motion_;
  bool fades_ = false;  // the change fades in place instead of rolling
  std::unique_ptr<ClockTicket> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_ROLLING_NUMBER_H_
