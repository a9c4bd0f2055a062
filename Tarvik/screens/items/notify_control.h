#ifndef TARVIK_TARVIK_SCREENS_ITEMS_NOTIFY_CONTROL_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_NOTIFY_CONTROL_H_

// The notification-permission control at the end of a Notifications row, shared by the first
// run's checks page and the settings window's Checks tab. By the permission and the failed
// flag (logic/notify_control.h) it shows nothing, the check mark in the accent's ink with
// "On", "Allow", "Open Settings", or "This desktop shows no notifications." over "Open Settings"
// (only where the desktop has settings to open). It keeps
// no state of its own: its owner hands it each new permission. Main thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "Tarvik/screens/logic/notify_control.h"

class QAbstractButton;

namespace tarvik {
class SharedModel;
}

namespace tarvik::screens {

class CardSlot;
class SymbolMark;

class NotifyControl final : public QWidget {
 public:
  struct Actions {
    std::function<void()> allow;         // asks for the permission
    std::function<void()> openSettings;  // opens the desktop's notification settings
    bool canOpenSettings = true;         // false where the desktop has no such settings
  };

  // Open Settings through the model's calls to the notification settings of its bundle
  // identifier, disabled where this desktop has none; `allow` as given. Holds the model weakly.
  static Actions modelActions(const std::shared_ptr<SharedModel>& model,
                              std::function<void()> allow);

  NotifyControl(const std::optional<FirstRun::Notify>& state, bool failed, Actions actions,
                QWidget* parent = nullptr);

  // Shows another permission; nothing is rebuilt when the look stays the same.
  void setState(const std::optional<FirstRun::Notify>& state, bool failed);

  NotifyControlLook look() const { return look_; }
  // Null where the look has none.
  QAbstractButton* button() const { return button_; }
  SymbolMark* checkMark() const { return mark_; }

 private:
  void build();

  Actions actions_;
  NotifyControlLook look_;
  CardSlot* slot_;
  QAbstractButton* button_ = nullptr;
  SymbolMark* mark_ = nullptr;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_NOTIFY_CONTROL_H_
