#ifndef TARVIK_TARVIK_APP_SCREENS_SCREENS_H_
#define TARVIK_TARVIK_APP_SCREENS_SCREENS_H_

// The one seam through which the application delegate makes what it shows: the first run, the
// main window's view, the status item and the settings window's view. The delegate decides when
// each is made and shown; the screens decide what they draw. Main thread only.

#include <QWidget>
#include <functional>
#include <memory>

#include "Tarvik/screens/logic/settings_window.h"
#include "TarvikCore/app/first_run.h"

namespace crandle::ui {
class PermissionMonitor;
}

namespace tarvik {

class TarvikModel;

struct FirstRunSetup {
  std::shared_ptr<TarvikModel> model;
  // The Full Disk Access monitor; lives as long as the first run.
  crandle::ui::PermissionMonitor* fullDiskAccess;
  FirstRun::Notify notify;
  // The step the first run opens at, within 0...2.
  int step;
  // Ends the first run, with a quick scan or without.
  std::function<void(bool runQuickScan)> finish;
  // Starts the application again and quits once the new instance started; false, with this
  // one still running, when it did not start.
  std::function<bool()> reopen;
};

class FirstRunScreen {
 public:
  virtual ~FirstRunScreen() = default;
  // Opens its window, or brings it forward.
  virtual void show() = 0;
  // Marks it as leaving (quitting) and closes its window: closing it then finishes nothing. A
  // window the user closes by hand otherwise finishes the first run without a scan.
  virtual void leave() = 0;
};

struct StatusSetup {
  std::shared_ptr<TarvikModel> model;
  std::function<void()> showMainWindow;
  std::function<void()> openSettings;
};

class StatusScreen {
 public:
  virtual ~StatusScreen() = default;
  virtual void setVisible(bool visible) = 0;
  virtual bool isVisible() const = 0;
  // Whether a tray shows the item now, as last heard: false without a tray, so the window is
  // the way in. Never waits on the desktop.
  virtual bool inTray() const { return isVisible(); }
  // Runs `changed` with inTray() once the desktop has said whether it has a tray (at once when
  // it has), and again whenever that or the item's visibility changes.
  virtual void watchTray(std::function<void(bool inTray)> changed) { changed(inTray()); }
};

class Screens {
 public:
  virtual ~Screens() = default;

  virtual std::unique_ptr<FirstRunScreen> firstRun(FirstRunSetup setup) = 0;
  // The main window's content, made anew each time the window opens from closed.
  virtual QWidget* mainView(const std::shared_ptr<TarvikModel>& model) = 0;
  virtual std::unique_ptr<StatusScreen> status(StatusSetup setup) = 0;
  // The settings window's content, made anew each time the window opens from closed.
  virtual QWidget* settingsView(const std::shared_ptr<TarvikModel>& model) = 0;
  // Makes `tab` the settings window's tab, now when its content is shown and at its next open.
  virtual void chooseSettingsTab(screens::SettingsTab tab) = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_SCREENS_SCREENS_H_
