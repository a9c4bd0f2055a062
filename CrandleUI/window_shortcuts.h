#ifndef TARVIK_CRANDLEUI_WINDOW_SHORTCUTS_H_
#define TARVIK_CRANDLEUI_WINDOW_SHORTCUTS_H_

// The hidden second keys of the kit's pieces (Return for a default action, Ctrl+Return,
// Escape): shortcuts of the piece's window that nothing draws, no click hits and no assistive
// technology sees. Qt takes them only while the owner is shown and enabled; the piece turns
// them off whenever its action may not run. They are taken before any key press, so they win
// over a window's own handling of the key (a glass window's close on Escape). Main thread only.

#include <QKeySequence>
#include <QShortcut>
#include <functional>
#include <vector>

class QWidget;

namespace crandle::ui {

// Shortcuts of `keys` in `owner`'s window, owned by `owner`, each running `run`. Return also
// takes the keypad's Enter, with the same modifiers.
std::vector<QShortcut*> windowShortcuts(QWidget* owner, Qt::Key key,
                                        Qt::KeyboardModifiers modifiers, std::function<void()> run);
void setShortcutsEnabled(const std::vector<QShortcut*>& shortcuts, bool enabled);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_WINDOW_SHORTCUTS_H_
