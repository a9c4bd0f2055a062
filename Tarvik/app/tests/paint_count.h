#ifndef TARVIK_TARVIK_APP_TESTS_PAINT_COUNT_H_
#define TARVIK_TARVIK_APP_TESTS_PAINT_COUNT_H_

// Counts the paints of the widgets it filters, for tests that a window paints.

#include <QEvent>
#include <QObject>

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

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_APP_TESTS_PAINT_COUNT_H_
