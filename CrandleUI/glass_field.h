#ifndef TARVIK_CRANDLEUI_GLASS_FIELD_H_
#define TARVIK_CRANDLEUI_GLASS_FIELD_H_

// The kit's one-line text field in the glass look: an optional leading symbol (left out of
// accessibility), a frameless transparent line edit with its prompt in Ink.tertiary, and a
// clear button ("Clear shortcut") while it holds text, in a control-coloured rounded
// rectangle whose border lights in the accent while the field has focus. Plain, secret
// (password echo, no copying, cutting or dragging out, a masked accessible value, hints for
// hidden and sensitive text) or monospaced (the fixed-pitch face at 13 px) text. The
// keyboard focus follows a FocusFlag: the caller's when one was handed in, else the field's
// own. Main thread only.

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

namespace crandle::ui {

// A focus flag a caller owns and hands to the views bound to it: setting it true moves the
// keyboard focus to the bound view, and the view writes it as it gains and loses focus.
class FocusFlag final : public QObject {
  Q_OBJECT

 public:
  explicit FocusFlag(QObject* parent = nullptr) : QObject(parent) {}

  bool value() const { return value_; }
  void set(bool value);

 signals:
  void changed(bool value);

 private:
  bool value_ = false;
};

// The field's line edit. With password echo its text never leaves it: cutting, whether by key
// or by the Edit menu's Cut (which calls these slots by name), changes nothing.
class FieldEditor final : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 public slots:
  void cut();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class GlassField final : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { plain, secure, monospaced };

  static constexpr int kPadding = 10;
  static constexpr int kMinimumHeight = 28;

  // `focus` may be null (the field then follows a flag of its own); it must outlive the field.
  GlassField(const QString& prompt, const QString& text, std::optional<std::string> symbol,
             Kind kind, FocusFlag* focus, std::function<void()> onSubmit,
             QWidget* parent = nullptr);
  // A plain field without a symbol, named `label` for assistive technologies.
  GlassField(const QString& prompt, const QString& text, const QString& label,
             std::function<void()> onSubmit, QWidget* parent = nullptr);
  ~GlassField() override;

  QString text() const { return editor_->text(); }
  void setText(const QString& text) { editor_->setText(text); }
  Kind kind() const { return kind_; }
  QLineEdit* editor() const { return editor_; }
  QAbstractButton* clearButton() const { return clear_; }
  FocusFlag* focusFlag() const { return focus_; }  // null once the caller's flag is gone

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The text changed, by typing, the clear button or setText.
  void textChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(bool focused);
  void recolour();

  Kind kind_;
  std::optional<std::string> symbol_;
  FieldEditor* editor_;
  QAbstractButton* clear_;
  QPointer<FocusFlag> focus_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GLASS_FIELD_H_
