#ifndef CRANDLEUI_SCROLL_KEYS_H_
#define CRANDLEUI_SCROLL_KEYS_H_

#include <QObject>

#include "CrandleUI/focus_ring.h"

class QAbstractScrollArea;

namespace crandle::ui {

// The keyboard of a scroll area that only shows (no selection or keys of its own): while it
// holds more than fits it is a stop of the Tab chain, and there Up and Down move it by a line,
// Page Up and Page Down by a page, Home and End to either end; keys that the focused widget
// inside it leaves pass to it too. Focused from the keyboard, it shows the kit's focus ring
// around what it shows. Main thread only.
class ScrollKeys final : public QObject {
 public:
  // Serves `area` for its life; the ring's corners have `radius`.
  ScrollKeys(QAbstractScrollArea* area, double radius);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes the Tab stop while there is something to scroll to.
  void followRange(int minimum, int maximum);
  bool scrollFor(int key);

  QAbstractScrollArea* area_;
  FocusRing ring_;
  QWidget* ringLayer_;
};

}  // namespace crandle::ui

#endif  // CRANDLEUI_SCROLL_KEYS_H_
