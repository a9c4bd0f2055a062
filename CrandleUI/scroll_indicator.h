#ifndef TARVIK_CRANDLEUI_SCROLL_INDICATOR_H_
#define TARVIK_CRANDLEUI_SCROLL_INDICATOR_H_

// The kit's scroll indicator for what overflows a window: a thin capsule in Ink.tertiary on a
// clear track, without arrows, as the window's own indicators look. The ink is that of the
// owner's appearance when it is styled; style it again as the appearance changes. Main thread
// only.

class QScrollBar;
class QWidget;

namespace crandle::ui {

void styleScrollIndicator(QScrollBar* bar, const QWidget* owner);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SCROLL_INDICATOR_H_
