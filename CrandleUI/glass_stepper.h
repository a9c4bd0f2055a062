#ifndef TARVIK_CRANDLEUI_GLASS_STEPPER_H_
#define TARVIK_CRANDLEUI_GLASS_STEPPER_H_

// The kit's whole-number stepper: a Surface.control capsule with a 1 px edge holding a round
// minus button, the value and a round plus button. Each step moves the owner's value by
// `step` and keeps it in the range; a button is disabled at its bound (drawn in Ink.tertiary
// on a circle at 40 %). Not typed, the value is text that rolls its digits on the clock
// (Motion::snappyFor; under Reduce Motion it fades in place), the capsule takes the keyboard
// focus, the four arrow keys step, and to assistive technologies it is one adjustable element
// (title, value text, increase and decrease). Typed, the value sits in a frameless field that
// reads and writes whole numbers in the user's locale without group separators and stores on
// Return, when it loses focus while shown, or when its window is asked to close (never once
// the window is hidden or being destroyed); there
// Up and Down step and Left and Right move the caret, and to assistive technologies the field is
// the element, labelled by the title (the capsule around it is an unnamed grouping).
// While the capsule or its field has focus its edge is the accent's top at 0.7. Main thread
// only.

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "CrandleUI/logic/glass_stepper.h"
#include "CrandleUI/logic/value_binding.h"

namespace crandle::ui {

class RollingNumber;

class GlassStepper final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButton = 22;
  static constexpr int kInset = 2;
  static constexpr int kTextMinimum = 34;

  GlassStepper(const QString& title, ValueBinding<std::int64_t> value, StepRange range,
               std::int64_t step, bool typed, std::function<QString(std::int64_t)> valueText,
               QWidget* parent = nullptr);
  ~GlassStepper() override;

  const QString& title() const { return title_; }
  std::int64_t value() const { return value_.get(); }
  const StepRange& range() const { return range_; }
  QString valueText() const { return valueText_(value()); }
  // Stores the value one step down (-1) or up (+1), limited.
  void stepBy(int direction);
  // Stores `candidate`, limited.
  void store(std::int64_t candidate);
  // Shows the bound value again (after the owner changed it).
  void refresh();

  QAbstractButton* minusButton() const { return minus_; }
  QAbstractButton* plusButton() const { return plus_; }
  bool typed() const { return typed_; }
  // Null unless typed.
  QLineEdit* field() const { return field_; }
  // Null when typed.
  RollingNumber* number() const { return number_; }
  bool focused() const { return focused_; }
  bool typing() const { return typing_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the key is an arrow the stepper answers; it steps when it is.
  bool takeKey(int key);
  void storeTyped();
  // Watches the window the field types in for a close; each focus on the field checks it is
  // still the stepper's window.
  void watchClosing();

  QString title_;
  ValueBinding<std::int64_t> value_;
  StepRange range_;
  std::int64_t step_;
  std::function<QString(std::int64_t)> valueText_;
  bool typed_;
  QAbstractButton* minus_;
  QAbstractButton* plus_;
  QLineEdit* field_ = nullptr;
  RollingNumber* number_ = nullptr;
  bool focused_ = false;
  bool typing_ = false;
  QPointer<QWidget> closingWindow_;
};

// Locale digits and signs in ASCII, so typedNumber can read them: each decimal digit as its
// value, the locale's minus and plus signs as "-" and "+"; anything else stays.
std::string asciiNumberText(const QString& text, const QLocale& locale);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GLASS_STEPPER_H_
