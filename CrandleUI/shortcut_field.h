#ifndef TARVIK_CRANDLEUI_SHORTCUT_FIELD_H_
#define TARVIK_CRANDLEUI_SHORTCUT_FIELD_H_

// The family's control for choosing a keyboard shortcut: a 128 × 26 capsule showing the
// current value with the user's key caps, which records a new one when clicked. While it
// records, an application-wide event filter swallows key presses (and lets mouse presses
// through), the global hot keys are held (hold "recording"), and it stops by itself on a click
// outside it or in another window, when its window is deactivated, when the application
// becomes inactive and when it is hidden. The next usable combination goes to `onChange`;
// Escape cancels, Delete and Forward Delete clear. Only one field in the process records at a
// time. The field never writes the value itself nor decides clashes: its caller passes both
// back. For accessibility it is one button: label the title, value the text it shows,
// description the help; its press toggles recording and "Clear shortcut" clears. Main thread
// only.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "CrandleKit/keys/shortcut.h"
#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/hot_keys.h"
#include "CrandleUI/logic/motion.h"

class QAbstractButton;
class QKeyEvent;

namespace crandle::ui {

// The Mac key code of a key event: from its native scan code (evdev + 8) where it has one,
// else from its Qt key by the US-ANSI layout; nothing for a key with neither.
std::optional<std::uint16_t> macKeyOf(const QKeyEvent& event);
// Ctrl is Control, Alt is Option, Shift is Shift and Meta is Command.
Shortcut::Modifiers modifiersOf(Qt::KeyboardModifiers modifiers);

class ShortcutField final : public QWidget {
 public:
  using OnChange = std::function<void(std::optional<Shortcut>)>;

  // `keys` is the registry held while recording; sharedHotKeys() unless given.
  ShortcutField(QString title, std::optional<Shortcut> shortcut, bool clashes, bool allowAny,
                OnChange onChange, QWidget* parent = nullptr, HotKeys* keys = nullptr);
  ~ShortcutField() override;

  // The caller's value and clash flag, passed back after a change.
  void setShortcut(std::optional<Shortcut> shortcut);
  void setClashes(bool clashes);

  bool isRecording() const { return recording_; }
  bool refused() const { return refused_; }
  // The text the capsule shows now; also the field's accessible value.
  QString labelText() const;
  // Starts recording, or stops it while it records: a click, or the accessible press.
  void toggle();
  // Whether a value is set and the field is idle: when the clear button and the accessible
  // "Clear shortcut" action are offered.
  bool canClear() const;
  // Tells `onChange` that the value is cleared.
  void clear();
  QAbstractButton* clearButton() const { return clear_; }

  // Sounds the refusal beep; QApplication::beep unless a test replaces it.
  static std::function<void()>& beep();

  QSize sizeHint() const override { return QSize(128, 26); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void start();
  void stop();
  void press(const QKeyEvent& event);
  void followState();

  QString title_;
  std::optional<Shortcut> shortcut_;
  bool clashes_;
  bool allowAny_;
  OnChange onChange_;
  HotKeys& keys_;
  bool recording_ = false;
  bool refused_ = false;
  bool hover_ = false;
  QPointer<QWidget> notedWindow_;
  QMetaObject::Connection stateWatch_;
  QAbstractButton* clear_;
  std::shared_ptr<Clock> clock_;
  Tween level_{0};  // 0 idle, 1 recording: the capsule's colours between the two
  std::unique_ptr<ClockTicket> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SHORTCUT_FIELD_H_
