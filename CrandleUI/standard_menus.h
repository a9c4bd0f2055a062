#ifndef TARVIK_CRANDLEUI_STANDARD_MENUS_H_
#define TARVIK_CRANDLEUI_STANDARD_MENUS_H_

// The standard menus of a family app as a QMenuBar of QActions (menu_spec.h), which the
// caller installs. Each action also goes on every window with an application-wide shortcut
// context, so its keys work where no menu bar shows. The edit commands call the focus
// widget's slot of the same name when it has one; Minimize and Close act on the active window,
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

struct StandardMenus {
  // A new menu bar owned by the caller; its actions live as long as it does.
  static QMenuBar* build(const QString& name, std::function<void()> settings,
                         std::optional<std::function<void()>> help);
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_STANDARD_MENUS_H_
