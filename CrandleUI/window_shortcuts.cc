/*
 * Makes window-wide shortcuts that run a callback once per key press, and switches the returned
 * set on or off together.
 */
#include "CrandleUI/window_shortcuts.h"

#include <QWidget>

namespace crandle::ui {

std::vector<QShortcut*> windowShortcuts(QWidget* owner, Qt::Key key,
                                        Qt::KeyboardModifiers modifiers,
                                        std::function<void()> run) {
  std::vector<Qt::Key> keys{key};
  if (key == Qt::Key_Return) keys.push_back(Qt::Key_Enter);
  std::vector<QShortcut*> made;
  for (Qt::Key each : keys) {
    Qt::KeyboardModifiers mods = modifiers;
    // Qt reports the keypad's Enter as its own key with the keypad modifier, so Ctrl+Return also
    // needs a second shortcut for Ctrl+Keypad+Enter.
    if (each == Qt::Key_Enter) mods |= Qt::KeypadModifier;
    auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(mods, each)), owner);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, owner, [run] { run(); });
    made.push_back(shortcut);
  }
  return made;
}

void setShortcutsEnabled(const std::vector<QShortcut*>& shortcuts, bool enabled) {
  for (QShortcut* shortcut : shortcuts) shortcut->setEnabled(enabled);
}

}  // namespace crandle::ui
