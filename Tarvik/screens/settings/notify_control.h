#ifndef TARVIK_TARVIK_SCREENS_SETTINGS_NOTIFY_CONTROL_H_
#define TARVIK_TARVIK_SCREENS_SETTINGS_NOTIFY_CONTROL_H_

// The small control that shows the notification permission and offers to ask for it or to
// open the desktop's notification settings (`notifyControlLook`); the first run's checks page
// and the settings window's Checks tab show it. It keeps no state: the owner hands it each
// permission it reads. The settings button is disabled where the desktop has no notification
// settings to open. Main thread only.

#include <QWidget>
#include <functional>
#include <optional>

#include "Tarvik/screens/logic/notify_control_look.h"

class QAbstractButton;

namespace tarvik::screens {

class NotifyControl final : public QWidget {
 public:
  NotifyControl(std::function<void()> allow, std::function<void()> openSettings,
                bool settingsAvailable, QWidget* parent = nullptr);

  // Shows the permission as last read (none while not read yet) and whether the last request
  // for it failed.
  void setState(std::optional<FirstRun::Notify> state, bool failed);

  const NotifyControlLook& look() const { return look_; }
  // Null when the look has no button.
  QAbstractButton* button() const { return button_; }
  // The check mark of the allowed look; null otherwise.
  QWidget* mark() const { return mark_; }

 private:
  void build();

  std::function<void()> allow_;
  std::function<void()> openSettings_;
  bool settingsAvailable_;
  NotifyControlLook look_;
  QAbstractButton* button_ = nullptr;
  QWidget* mark_ = nullptr;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SETTINGS_NOTIFY_CONTROL_H_
