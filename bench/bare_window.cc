// The yardstick of the start-up benchmark: a bare QApplication with one empty window, which
// reports its first painted frame exactly as tarvik does, and the same first phases ("main" on
// entering main, "qt" once the toolkit has started), so the two starts can be set side by side.

#include <QApplication>
#include <QWidget>

#include "Tarvik/app/first_window_mark.h"

int main(int argc, char** argv) {
  tarvik::markLaunchPhase("main");
  QApplication application(argc, argv);
  tarvik::markLaunchPhase("qt");
  tarvik::watchFirstWindow(application);
  QWidget window;
  window.resize(980, 640);
  window.show();
  return QApplication::exec();
}
