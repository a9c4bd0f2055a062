#ifndef TARVIK_CRANDLEUI_DESKTOP_SWITCHES_H_
#define TARVIK_CRANDLEUI_DESKTOP_SWITCHES_H_

// Tells when the user switches to another virtual desktop. On X11 (Qt's "xcb" platform) that
// is a change of _NET_CURRENT_DESKTOP on the root window, watched on Qt's own connection;
// elsewhere there is no such source and nothing is ever told. Main thread only.

#include <QObject>
#include <memory>

namespace crandle::ui {

class DesktopSwitches : public QObject {
  Q_OBJECT

 public:
  // The X11 watch on the xcb platform, else a source that stays silent.
  static std::unique_ptr<DesktopSwitches> live();

 signals:
  void switched();
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_DESKTOP_SWITCHES_H_
