#ifndef TARVIK_BENCH_SCREEN_BENCH_H_
#define TARVIK_BENCH_SCREEN_BENCH_H_

// What the benchmarks of widgets share: a shown top-level window around the widget under test,
// a scroll step painted at once, as a desktop would paint it, and the plain list view they are
// measured against.

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace tarvik::bench {

// `content` in a new window of `size`, filling it, shown, with its first events run.
inline std::unique_ptr<QWidget> shownWindow(QWidget* content, QSize size) {
  auto window = std::make_unique<QWidget>();
  content->setParent(window.get());
  content->setGeometry(QRect(QPoint(0, 0), size));
  window->resize(size);
  window->show();
  QApplication::processEvents();
  return window;
}

// Steps `bar` one page down (back to the top after the bottom) and paints `window` at once.
inline void stepAndPaint(QScrollBar* bar, QWidget& window) {
  const int next = bar->value() + bar->pageStep();
  bar->setValue(bar->value() >= bar->maximum() ? 0 : std::min(next, bar->maximum()));
  window.repaint();
}

// A plain list view over `items` (which it takes) with a styled delegate, scrolled by pixels.
inline QListView* plainListView(QStandardItemModel* items) {
  auto* view = new QListView;
  items->setParent(view);
  view->setModel(items);
  view->setItemDelegate(new QStyledItemDelegate(view));
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setFrameShape(QFrame::NoFrame);
  return view;
}

}  // namespace tarvik::bench

#endif  // TARVIK_BENCH_SCREEN_BENCH_H_
