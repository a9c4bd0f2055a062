// The program of the tray test: on the platform it is started on (xcb, under the test's X
// server and message bus) it shows a tray icon with a menu-bar panel, prints "tray available"
// once it heard of the tray and "shown" when an activation of the icon has shown the panel.
// Then it switches the X server's current desktop and prints "closed" when that has closed the
// panel.

#include <xcb/xcb.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "CrandleUI/menu_bar_panel.h"
#include "CrandleUI/status_anchor.h"

namespace {

// Sets _NET_CURRENT_DESKTOP on the root window, as a window manager does on a switch.
void switchDesktop(uint32_t desktop) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const char name[] = "_NET_CURRENT_DESKTOP";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_CARDINAL, 32, 1,
                      &desktop);
  free(atom);
  xcb_flush(connection);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QPixmap pixmap(22, 22);
  pixmap.fill(Qt::darkCyan);
  crandle::ui::TrayAnchor anchor(QIcon(pixmap), "Tarvik");
  crandle::ui::MenuBarPanel panel(anchor, [] { return new QLabel("Tarvik"); });
  panel.setOnClose([] {
    std::printf("closed\n");
    std::fflush(stdout);
  });
  QObject::connect(&anchor, &crandle::ui::StatusAnchor::trayChanged, [](bool exists) {
    std::printf("tray %s\n", exists ? "available" : "missing");
    std::fflush(stdout);
  });
  QObject::connect(&anchor, &crandle::ui::StatusAnchor::activated, [&] {
    QTimer::singleShot(0, [&] {
      std::printf("%s\n", panel.isShown() ? "shown" : "not shown");
      std::fflush(stdout);
      if (panel.isShown()) switchDesktop(1);
    });
  });
  return app.exec();
}
