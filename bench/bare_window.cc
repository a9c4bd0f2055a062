// The yardstick of the start-up benchmark: a bare QApplication with one empty window, which
// reports its first exposed window exactly as tarvik does.

#include <QApplication>
#include <QWidget>

#include "Tarvik/app/first_window_mark.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  tarvik::watchFirstWindow(application);
  QWidget window;
  window.resize(980, 640);
  window.show();
  return QApplication::exec();
}
