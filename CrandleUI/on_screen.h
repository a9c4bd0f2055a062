#ifndef TARVIK_CRANDLEUI_ON_SCREEN_H_
#define TARVIK_CRANDLEUI_ON_SCREEN_H_

// Tells a view whether its window is on screen: visible, not minimised and exposed (X11 and
// Wayland say no more of what covers a window than exposure does). The watcher follows the
// view's top-level window through a window watch (the live one hears the window's show, hide,
// expose, minimise and close events), reports each change once, always later on the main
// loop, and holds the view, its window and the callback only as long as they live. Main thread
// only.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "CrandleUI/logic/on_screen.h"

namespace crandle::ui {

// What a watcher learns of one top-level window.
class WindowWatch : public QObject {
  Q_OBJECT

 public:
  virtual WindowFacts facts() const = 0;

 signals:
  // The facts may have changed.
  void changed();
  // The window is about to close.
  void closing();
};

using WindowWatchMaker = std::function<std::unique_ptr<WindowWatch>(QWidget* window)>;

// The watch over a window's own events.
WindowWatchMaker liveWindowWatch();

// Calls `changed` with true when `view`'s window comes on screen and with false when it goes
// off, once per change, after the event that caused it. Called again for the same view, it
// only replaces the callback (no new report).
void onScreenChange(QWidget* view, std::function<void(bool)> changed,
                    const WindowWatchMaker& watch = liveWindowWatch());

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_ON_SCREEN_H_
