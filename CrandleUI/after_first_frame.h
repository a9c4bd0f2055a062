#ifndef TARVIK_CRANDLEUI_AFTER_FIRST_FRAME_H_
#define TARVIK_CRANDLEUI_AFTER_FIRST_FRAME_H_

// Work a window does not show in its first frame, held back until that frame is on screen, so
// a window opens as fast as a bare one and its own work follows at once.

#include <chrono>
#include <functional>

class QObject;
class QWidget;

namespace crandle::ui {

// Runs `work` once, after the window of `widget` showed its first frame: on the turn of the
// event loop after the window was first exposed (its first frame is painted while the exposure
// is handled), or on the next turn when it is exposed already or has no window. When no
// exposure comes within `longest` (a window opened on a hidden desktop), or the window goes
// before one, `work` runs then. Never after `context` is gone. `widget` should be shown (its
// window made). Main thread only.
void afterFirstFrame(QWidget& widget, QObject& context, std::function<void()> work,
                     std::chrono::milliseconds longest = std::chrono::seconds(1));

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_AFTER_FIRST_FRAME_H_
