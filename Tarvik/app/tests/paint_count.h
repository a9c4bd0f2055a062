#ifndef TARVIK_TARVIK_APP_TESTS_PAINT_COUNT_H_
#define TARVIK_TARVIK_APP_TESTS_PAINT_COUNT_H_

// Counts the paints of the widgets it filters, for tests that a window paints.

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QWidget>

#include "CrandleUI/testing/screenshot.h"

namespace tarvik::testing {

class PaintCount final : public QObject {
 public:
  explicit PaintCount(int& paints) : paints_(paints) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_;
    return false;
  }

 private:
  int& paints_;
};

// Whether the first label of `window` paints once asked to, within waitFor's time.
inline bool labelPaintsWhenAsked(QWidget& window) {
  auto* label = window.findChild<QLabel*>();
  if (label == nullptr) return false;
  int paints = 0;
  PaintCount counter(paints);
  label->installEventFilter(&counter);
  label->update();
  return crandle::ui::testing::waitFor([&] { return paints > 0; });
}

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_APP_TESTS_PAINT_COUNT_H_
