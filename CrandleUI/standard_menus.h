#ifndef TARVIK_CRANDLEUI_STANDARD_MENUS_H_
#define TARVIK_CRANDLEUI_STANDARD_MENUS_H_

// The standard menus of a family app as a QMenuBar of QActions (menu_spec.h), which the
// caller installs. Each action also goes on every window with an application-wide shortcut
// context, so its keys work where no menu bar shows. The edit commands call the focus
// widget's slot of the same name when it has one (Undo, when it has none, calls the window's
// UndoTarget); Minimize and Close act on the active window,
// Close through its own close handling (a glass window's gate); Find announces itself on the
// kit's "crandle.find" notifier with the active window; Quit always quits through
// MacCalls::live(). Main thread only.

#include <QMenuBar>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace crandle::ui {

// The kit's "crandle.find" notifier: a find field in the window answers it.
class FindNotifier final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kName = "crandle.find";
  static FindNotifier& shared();

 signals:
  // `window` is the active window, or nullptr when there is none.
  void find(QWidget* window);

 private:
  FindNotifier();
};

// The undo a piece offers for its window while it shows (an undo line's card): the Edit menu's
// Undo calls it when the focus widget has no undo of its own. It belongs to the piece, a
// widget of that window, and ends with it or when the piece drops it.
class UndoTarget final : public QObject {
  Q_OBJECT

 public:
  UndoTarget(QWidget* owner, std::function<void()> undo);
  void undo() const { undo_(); }
  // The first target within `window`; null when it has none.
  static UndoTarget* of(QWidget* window);

 private:
  std::function<void()> undo_;
};

struct StandardMenus {
  // A new menu bar owned by the caller; its actions live as long as it does. It is not the
  // desktop's native menu bar, whatever the desktop offers.
  static QMenuBar* build(const QString& name, std::function<void()> settings,
                         std::optional<std::function<void()>> help);
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_STANDARD_MENUS_H_
